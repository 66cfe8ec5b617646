// The dialogs on a small HiDPI screen (the build chooses it: 1280 x 800 at scale 2 leaves 640 x 400 logical
// pixels). Framed by openbox, every dialog lies inside the available area with its buttons on the screen,
// and every control of a Preferences page is on the screen or can be scrolled there. Pictures of the whole
// screen with each dialog on it go to the screenshots folder.
#include "SharedXvfb.h"

#include "lang/DefaultTexts.h"
#include "ui/dialogs/FixedNickSettings.h"
#include "ui/dialogs/NickDialog.h"
#include "ui/dialogs/PreferencesFixture.h"
#include "ui/update/AboutBox.h"
#include "ui/update/UpdateDialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

namespace murmex {
namespace {

std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return std::u16string(text.begin(), text.end());
}

QRect GlobalRect(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The part of a widget its parents leave in sight, in global coordinates.
QRect ShownRect(const QWidget* widget) {
    QRect shown = GlobalRect(widget);
    for (const QWidget* inner = widget; !inner->isWindow(); inner = inner->parentWidget())
        shown &= GlobalRect(inner->parentWidget());
    return shown;
}

// Scrolls as a user does until the whole control shows, or its top left corner where it is larger than the
// view. (The area's own ensureWidgetVisible brings only a field's caret into sight.)
void ScrollIntoSight(QScrollArea& area, const QWidget& control) {
    const QRect place(control.mapTo(area.widget(), QPoint(0, 0)), control.size());
    const QSize view = area.viewport()->size();
    const auto bring = [](QScrollBar* bar, int first, int last, int length) {
        if (last - bar->value() >= length)
            bar->setValue(last + 1 - length);
        if (first < bar->value())
            bar->setValue(first);
    };
    bring(area.horizontalScrollBar(), place.left(), place.right(), view.width());
    bring(area.verticalScrollBar(), place.top(), place.bottom(), view.height());
}

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

QString ShotsFolder() {
    const QByteArray chosen = qgetenv("MURMEX_SHOTS_DIR");
    return chosen.isEmpty() ? QStringLiteral(MURMEX_BINARY_DIR "/screenshots/small-screen-%1x%2")
                                  .arg(MURMEX_LOGICAL_WIDTH)
                                  .arg(MURMEX_LOGICAL_HEIGHT)
                            : QString::fromLocal8Bit(chosen);
}

class SmallScreenDialogTest : public test::PreferencesFixture {
protected:
    void SetUp() override {
        X = test::SharedXvfb();
        if (X == nullptr)
            GTEST_SKIP() << "Xvfb with openbox could not be started";
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(),
                  QRect(0, 0, MURMEX_LOGICAL_WIDTH, MURMEX_LOGICAL_HEIGHT));
        MainForm.resize(MURMEX_LOGICAL_WIDTH - 40, MURMEX_LOGICAL_HEIGHT - 40);
        MainForm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&MainForm));
    }

    // The frame openbox drew around the window, as the X server has it, in Qt's logical pixels; empty
    // while there is none.
    QRect FrameOnScreen(const QWidget& window) const {
        xcb_connection_t* c = X->Connection();
        const auto id = static_cast<std::uint32_t>(window.winId());
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr), &std::free);
        if (!tree || tree->parent == tree->root)
            return {};
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> frame(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, tree->parent), nullptr), &std::free);
        if (!frame)
            return {};
        const double scale = window.devicePixelRatioF();
        const int border = 2 * frame->border_width;
        const QPoint topLeft(static_cast<int>(std::floor(frame->x / scale)),
                             static_cast<int>(std::floor(frame->y / scale)));
        const QPoint end(static_cast<int>(std::ceil((frame->x + frame->width + border) / scale)),
                         static_cast<int>(std::ceil((frame->y + frame->height + border) / scale)));
        return {topLeft, end - QPoint(1, 1)};
    }

    // Shows the dialog and waits until openbox has framed and placed it, and the dialog has settled.
    void ShowFramed(QDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QRect last;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                X->Sync();
                QApplication::processEvents();
                const QRect now = FrameOnScreen(dialog);
                const bool settled = !now.isEmpty() && now == last;
                last = now;
                return settled;
            },
            5000))
            << "openbox did not frame the dialog";
    }

    // The frame inside the available area, and every button of the dialog's own (not of a page) on it.
    void ExpectOnScreen(QDialog& dialog) {
        const QRect room = dialog.screen()->availableGeometry();
        const QRect frame = FrameOnScreen(dialog);
        EXPECT_TRUE(room.contains(frame)) << Describe(frame) << " in " << Describe(room);
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->parentWidget() != &dialog || !button->isVisible())
                continue;
            EXPECT_TRUE(room.contains(GlobalRect(button)))
                << button->objectName().toStdString() << " at " << Describe(GlobalRect(button));
        }
    }

    // Each control of each page on the screen, once its page shows and, where the page scrolls, once it
    // is scrolled into sight.
    void ExpectEveryControlReachable(TPreferencesDialog& d) {
        const QRect room = d.screen()->availableGeometry();
        for (int i = 0; i < d.pcPref->count(); ++i) {
            d.pcPref->setCurrentIndex(i);
            QWidget* tab = d.pcPref->widget(i);
            auto* area = qobject_cast<QScrollArea*>(tab);
            QWidget* page = area ? area->widget() : tab;
            for (QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!control->isVisibleTo(page))
                    continue;
                const std::string name = control->objectName().toStdString();
                if (area)
                    ScrollIntoSight(*area, *control);
                QApplication::processEvents();
                const QRect shown = ShownRect(control);
                // A control larger than the view (the language list) shows as much of it as the view holds.
                const QSize view = area ? area->viewport()->size() : control->size();
                EXPECT_GE(shown.width(), std::min(control->width(), view.width())) << name;
                EXPECT_GE(shown.height(), std::min(control->height(), view.height())) << name;
                EXPECT_TRUE(room.contains(shown)) << name << " at " << Describe(shown);
            }
        }
        d.pcPref->setCurrentIndex(0);
    }

    void SaveScreen(QWidget& window, const QString& name) {
        window.repaint(); // what the screen shows is what was last painted
        QApplication::processEvents();
        const QString folder = ShotsFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name));
    }

    test::TXvfbServer* X = nullptr;
    QWidget MainForm;
};

TEST_F(SmallScreenDialogTest, PreferencesFitsTheScreenAndScrollsToEveryControl) {
    struct TRow {
        const char* Name;
        bool Doubled; // every text twice over: wider than the screen
    };
    for (const TRow row : {TRow{"english", false}, TRow{"doubled", true}}) {
        SCOPED_TRACE(row.Name);
        Restart();
        if (row.Doubled) {
            std::map<int, std::u16string> texts;
            for (int n = 0; n < kLangTextCount; ++n) {
                const std::u16string text = CodePage.FromAnsi(DefaultTexts[static_cast<std::size_t>(n)]);
                texts[n] = text + u" " + text;
            }
            ASSERT_TRUE(Lang.LoadLanguage(WriteLanguage("double.lng", texts)));
            Dialog->ApplyTexts([this](int number) { return Lang.GetLangText(number); });
        }
        Store->SetInt(ciUdpPort, 9600); // the restart label shows as well
        Dialog->setParent(&MainForm, Dialog->windowFlags());
        ShowFramed(*Dialog);
        ExpectOnScreen(*Dialog);
        SaveScreen(*Dialog, QStringLiteral("preferences%1-scale2.png")
                                .arg(row.Doubled ? QStringLiteral("-doubled") : QString()));
        ExpectEveryControlReachable(*Dialog);
        Dialog->reject();
        Dialog->setParent(nullptr);
    }
}

TEST_F(SmallScreenDialogTest, TheOtherDialogsFitTheScreen) {
    test::TFixedNickSettings nickSettings;
    const auto nickDialog = [&](bool nickOnly) {
        auto dialog =
            std::make_unique<TNickDialog>(nickSettings.Nick, nickSettings.History, TNickHistoryHooks{},
                                          CodePage.Codec(), StandardButtonSize(IsNormalDpi()), &MainForm);
        dialog->ApplyTexts(DefaultText);
        dialog->SetNickOnly(nickOnly);
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
    struct TRow {
        const char* Name;
        std::function<std::unique_ptr<QDialog>()> Make;
    };
    const TRow rows[] = {
        {"nick-dialog", [&] { return nickDialog(false); }},
        {"short-nick-dialog", [&] { return nickDialog(true); }},
        {"update-dialog",
         [this] {
             // Showing it starts a check: it may only ever ask this machine (nothing listens there).
             TUpdateCheckOptions options;
             options.ServerRoot = QStringLiteral("http://127.0.0.1:9/");
             return std::make_unique<TUpdateDialog>(DefaultText, TVersionNumbers{1, 0, 0, 1},
                                                    StandardButtonSize(IsNormalDpi()), &MainForm, options);
         }},
        {"about-box", [this] { return std::make_unique<TAboutBox>("1.0 (build 1)", &MainForm); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        std::unique_ptr<QDialog> dialog = row.Make();
        ShowFramed(*dialog);
        ExpectOnScreen(*dialog);
        SaveScreen(*dialog, QString::fromLatin1(row.Name) + QStringLiteral("-scale2.png"));
    }
}

} // namespace
} // namespace murmex
