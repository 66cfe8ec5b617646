// The Preferences dialog's layout in English and in a language whose every text is twice as long: the grid
// holds, no text is cut, no two controls overlap; a picture of every tab for a person to look at.
#include "PreferencesFixture.h"

#include "lang/DefaultTexts.h"

#include <QDir>
#include <QPixmap>
#include <QTabBar>

namespace murmex::test {
namespace {

struct TLanguageCase {
    const char* Name;
    bool Doubled;
};

void PrintTo(const TLanguageCase& row, std::ostream* out) {
    *out << row.Name;
}

class PreferencesLayoutTest : public PreferencesFixture, public ::testing::WithParamInterface<TLanguageCase> {
protected:
    void SetUp() override {
        if (GetParam().Doubled) {
            std::map<int, std::u16string> texts;
            for (int n = 0; n < kLangTextCount; ++n) {
                const std::u16string text = CodePage.FromAnsi(DefaultTexts[static_cast<std::size_t>(n)]);
                texts[n] = text + u" " + text;
            }
            const std::string path = WriteLanguage("double.lng", texts);
            ASSERT_TRUE(Lang.LoadLanguage(path));
            Dialog->ApplyTexts([this](int number) { return Lang.GetLangText(number); });
        }
        Store->SetInt(ciUdpPort, 9600); // so that the restart label shows
        Open();
    }

    static QString Folder() {
        const QByteArray chosen = qgetenv("MURMEX_SHOTS_DIR");
        return chosen.isEmpty() ? QStringLiteral(MURMEX_BINARY_DIR "/screenshots/prefs")
                                : QString::fromLocal8Bit(chosen);
    }
};

// Whether a line edit shows the text whole: it scrolls no text out of sight to put the caret at its end.
QRect CaretOf(const QLineEdit* edit) {
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

bool FitsWhole(QLineEdit* edit, const QString& text) {
    const QString kept = edit->text();
    edit->setText(text);
    edit->setCursorPosition(0);
    const int start = CaretOf(edit).center().x();
    edit->setCursorPosition(static_cast<int>(text.size()));
    const int end = CaretOf(edit).center().x();
    const int advance = QFontMetrics(edit->font()).horizontalAdvance(text);
    const bool fits = std::abs(end - start - advance) <= 1 && CaretOf(edit).right() < edit->width();
    edit->setText(kept);
    return fits;
}

// Whether a control shows its whole text at its size.
bool ShowsWholeText(QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control); label && label->wordWrap())
        return control->height() >= label->heightForWidth(control->width());
    if (const auto* tool = qobject_cast<const QToolButton*>(control))
        return control->width() >= QFontMetrics(tool->font()).horizontalAdvance(tool->text()) + 4;
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
        qobject_cast<const QComboBox*>(control))
        return control->width() >= control->sizeHint().width() &&
               control->height() >= control->sizeHint().height();
    if (auto* spin = qobject_cast<TFloatSpinEdit*>(control)) {
        // Its widest number, the lower bound being negative on one of them.
        return FitsWhole(spin->Edit(), spin->FormatNumber(spin->Max())) &&
               FitsWhole(spin->Edit(), spin->FormatNumber(spin->Min()));
    }
    if (auto* hotKey = qobject_cast<THotKeyEdit*>(control))
        return FitsWhole(hotKey, THotKeyEdit::WidestText());
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->objectName() == QLatin1String("edHistoryFile") || // a path: as long as it likes
               FitsWhole(edit, QStringLiteral("255.255.255.255"));
    return true;
}

TEST_P(PreferencesLayoutTest, EveryTabKeepsTheGridAndCutsNoText) {
    TPreferencesDialog& d = *Dialog;
    EXPECT_GE(d.width(), 360);
    const QTabBar* tabs = d.pcPref->tabBar();
    EXPECT_GE(tabs->width(), tabs->sizeHint().width());
    for (int i = 0; i < d.pcPref->count(); ++i) {
        EXPECT_GT(tabs->tabRect(i).width(), QFontMetrics(tabs->font()).horizontalAdvance(tabs->tabText(i)))
            << i;
        EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << i;
    }

    for (int i = 0; i < d.pcPref->count(); ++i) {
        d.pcPref->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = d.PageAt(i);
        const QRect inside = page->rect().adjusted(kGridX, kGridX, -kRightMargin, -kGridX);
        std::vector<QWidget*> controls;
        for (QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(page))
                controls.push_back(control);
        ASSERT_FALSE(controls.empty()) << i;
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(inside.contains(control->geometry())) << name;
            EXPECT_TRUE(ShowsWholeText(control))
                << name << " " << control->width() << " < " << control->sizeHint().width();
            // Left edges on the grid, but for the port column and the browse button, placed from the right.
            const bool fromRight = control == d.lblPort || control == d.sePort || control == d.btDefPort ||
                                   control == d.seExtPort || control == d.btHistoryFileSelect ||
                                   control == d.btDownloadFolderSelect;
            if (!fromRight) {
                EXPECT_EQ(control->x() % kGridX, 0) << name;
            } else {
                const bool browse = control == d.btHistoryFileSelect || control == d.btDownloadFolderSelect;
                EXPECT_EQ(control->x(),
                          browse ? page->width() - kRightMargin - control->width() : d.btDefPort->x())
                    << name;
            }
            for (const QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << name << " overlaps " << other->objectName().toStdString();
                }
            }
        }
    }

    // The View tab, or a taller one, sets the page height: 16 below its last control.
    const int lowest =
        std::max({d.cMinimizeToTray->geometry().bottom(), d.seFileSizeLimit->geometry().bottom(),
                  d.cbAntibossHotkey->geometry().bottom(), d.cSaveUserSettings->geometry().bottom()});
    EXPECT_EQ(d.tsView->height(), lowest + 1 + kGridX);
    // The View tab's own steps.
    EXPECT_EQ(d.lblTimesToBlink->y(), d.cBlink->geometry().bottom() + 1 + 8);
    EXPECT_EQ(d.seTimesToBlink->y(), d.lblTimesToBlink->geometry().bottom() + 1 + 4);
    EXPECT_EQ(d.cSnap->y(), d.seTimesToBlink->geometry().bottom() + 1 + 16);
    EXPECT_EQ(d.cTrayIcon->y(), d.cNotify->geometry().bottom() + 1 + 16);
    EXPECT_EQ(d.cMinimizeToTray->y(), d.cTrayIcon->geometry().bottom() + 1 + 4);
    EXPECT_EQ(d.cMinimizeToTray->x(), d.cTrayIcon->x() + kGridX) << "under the box it depends on";
    EXPECT_EQ(d.edIP->height(), d.sePort->height() - 1);
    EXPECT_EQ(d.btDefIP->y(), d.btDefPort->y());
    EXPECT_EQ(d.lblYouHaveToRestart->geometry().bottom() + 1, d.tsNetwork->height() - 16);
    // The extension port's field under the line of its port, in the chat's port column, its caption on
    // its row, automatic under it, all above the code page.
    EXPECT_GT(d.seExtPort->y(), d.lblExtensionPort->geometry().bottom());
    EXPECT_EQ(d.seExtPort->width(), d.sePort->width());
    EXPECT_EQ(d.lblExtPort->y(), d.seExtPort->y());
    EXPECT_LT(d.lblExtPort->geometry().right(), d.seExtPort->x());
    EXPECT_GT(d.cExtPortAuto->y(), d.seExtPort->geometry().bottom());
    EXPECT_LT(d.cExtPortAuto->geometry().bottom(), d.lblCodePage->y());
    EXPECT_EQ(d.lblExtPort->parentWidget(), d.tsNetwork);
    // The buttons: 8 below the page control, Cancel 8 from the right, OK 8 left of it, 8 below them.
    EXPECT_EQ(d.btCancel->y(), d.pcPref->geometry().bottom() + 1 + 8);
    EXPECT_EQ(d.btCancel->geometry().right() + 1, d.width() - 8);
    EXPECT_EQ(d.btOK->geometry().right() + 1, d.btCancel->x() - 8);
    EXPECT_EQ(d.height(), d.btOK->geometry().bottom() + 1 + 8);
    EXPECT_GE(d.btOK->width(), 92);
    EXPECT_GE(d.btOK->height(), 24);
}

TEST_P(PreferencesLayoutTest, PictureOfEveryTab) {
    const QString folder = Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    TPreferencesDialog& d = *Dialog;
    const char* const names[] = {"general", "view", "network", "history", "antiboss", "language"};
    for (int i = 0; i < d.pcPref->count(); ++i) {
        d.pcPref->setCurrentIndex(i);
        QApplication::processEvents();
        const QPixmap picture = d.grab();
        EXPECT_EQ(picture.size(), d.size());
        const QString file = folder + QStringLiteral("/%1-%2-%3.png")
                                          .arg(QLatin1String(GetParam().Name))
                                          .arg(i + 1)
                                          .arg(QLatin1String(names[i]));
        EXPECT_TRUE(picture.save(file)) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PreferencesLayoutTest,
                         ::testing::Values(TLanguageCase{"english", false}, TLanguageCase{"doubled", true}),
                         [](const ::testing::TestParamInfo<TLanguageCase>& row) {
                             return std::string(row.param.Name);
                         });

} // namespace
} // namespace murmex::test
