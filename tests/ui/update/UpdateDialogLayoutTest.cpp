// The update dialog's layout: its controls on the button grid, a width that shows the whole caption in
// the title bar, and messages wrapped at their spaces so that the server's address stays whole.
#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/update/UpdateDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace murmex {
namespace {

const TVersionNumbers kOwn{1, 0, 0, 211};

std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return {text.begin(), text.end()};
}

QString Text(int number) {
    return QString::fromStdU16String(DefaultText(number));
}

QLabel* Message(const QDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("L"));
}
QPushButton* Button(const QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// Showing the dialog starts a check; it waits in its first pause and asks nobody.
TUpdateCheckOptions Waiting(const QString& root = QStringLiteral("http://127.0.0.1:9/")) {
    return {root, 60000, 0, 10000};
}

// The width a title bar needs at the least: the caption in the desktop's font, bold as window managers
// draw it, beside the window's icon and three buttons each a little wider than a line of that text (as
// openbox draws them; at 3 x 92 + 32 it shows "Checking for M… Chat updates").
int LeastTitleBarWidth(const QString& caption) {
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 4 * (metrics.height() + 8);
}

TEST(UpdateDialogLayoutTest, ControlsFollowTheButtonSize) {
    for (const QSize buttons : {QSize(92, 24), QSize(116, 30)}) {
        TUpdateDialog dialog(DefaultText, kOwn, buttons, nullptr, Waiting());
        const int width = std::max(3 * buttons.width() + 32, TitleBarWidth(Text(kTextUpdateTitle)));
        const QLabel* label = Message(dialog);
        EXPECT_EQ(label->geometry(), QRect(0, 0, width, 90));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        const QWidget* bevel = dialog.findChild<QWidget*>(QStringLiteral("Bevel"));
        EXPECT_EQ(bevel->geometry().topLeft(), QPoint(8, 90));
        EXPECT_EQ(bevel->width(), width - 16);
        const int top = bevel->geometry().bottom() + 1 + 8;
        EXPECT_EQ(Button(dialog, "btDownload")->geometry(), QRect(QPoint(8, top), buttons));
        EXPECT_EQ(Button(dialog, "btRetry")->geometry(),
                  QRect(QPoint((width - buttons.width()) / 2, top), buttons));
        EXPECT_EQ(Button(dialog, "btCancel")->geometry(),
                  QRect(QPoint(width - 8 - buttons.width(), top), buttons));
        EXPECT_TRUE(Button(dialog, "btCancel")->isDefault());
        EXPECT_EQ(dialog.size(), QSize(width, top + buttons.height() + 8));
        EXPECT_EQ(dialog.windowTitle(), Text(kTextUpdateTitle));
    }
}

TEST(UpdateDialogLayoutTest, TheTitleBarHasRoomForTheWholeCaption) {
    const QString english = Text(kTextUpdateTitle);
    for (const QString& caption :
         {english, QStringLiteral("Suche nach Updates für Murmex Chat"), english + u' ' + english}) {
        SCOPED_TRACE(caption.toStdString());
        TUpdateDialog dialog(
            [&](int number) {
                return number == kTextUpdateTitle ? caption.toStdU16String() : DefaultText(number);
            },
            kOwn, QSize(92, 24), nullptr, Waiting());
        EXPECT_EQ(dialog.windowTitle(), caption);
        EXPECT_GE(dialog.width(), LeastTitleBarWidth(caption));
        // A new language's caption takes its room too.
        dialog.ApplyTexts([](int number) { return DefaultText(number) + DefaultText(number); });
        EXPECT_GE(dialog.width(), LeastTitleBarWidth(english + english));
    }
}

TEST(UpdateDialogLayoutTest, MessagesWrapAtSpacesAndKeepTheAddressWhole) {
    const QString longRoot =
        QStringLiteral("http://updates.a-rather-long-host-name.murmexchat.example/murmex/");
    const QString wordy =
        QStringLiteral("Establishing a connection to the update server of Murmex Chat, which "
                       "is named \"%s\", may take a little while...");
    const struct {
        const char* Name;
        QString Root;
        QString Connecting; // text 128
        bool Whole;         // the address fits the screen, so it stays on one line
    } rows[] = {
        {"short address", QStringLiteral("http://127.0.0.1:9/"), Text(kTextUpdateConnecting), true},
        {"long address", longRoot, Text(kTextUpdateConnecting), true},
        {"wordy translation", longRoot, wordy, true},
        {"address wider than the screen",
         QStringLiteral("http://") + (QString(60, u'u') + u'.').repeated(5) + QStringLiteral("example/"),
         Text(kTextUpdateConnecting), false},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TUpdateCheckOptions options{row.Root, 0, 60000, 10000}; // waits after the connecting message
        TUpdateDialog dialog(
            [&](int number) {
                return number == kTextUpdateConnecting ? row.Connecting.toStdU16String()
                                                       : DefaultText(number);
            },
            kOwn, QSize(92, 24), nullptr, options);
        QSignalSpy status(&dialog.Checker(), &TUpdateChecker::StatusChanged);
        dialog.open();
        ASSERT_TRUE(status.wait(5000));
        const QString message = QString(row.Connecting).replace(QLatin1String("%s"), row.Root);
        ASSERT_EQ(status.back().at(0).toString(), message);

        const QLabel* label = Message(dialog);
        EXPECT_FALSE(label->wordWrap()) << "the label would break lines itself, after \"http://\"";
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split(u'\n');
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->width() - 16) << line.toStdString();
        EXPECT_LE(dialog.frameGeometry().width(), screen.width());
        EXPECT_LE(label->sizeHint().height(), label->height());
        EXPECT_GE(label->height(), lines.size() * metrics.lineSpacing());
        if (row.Whole) {
            // Broken only where a space was, the address on a line of its own making.
            EXPECT_EQ(QString(label->text()).replace(u'\n', u' '), message);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const QString& line) { return line.contains(row.Root); }));
        } else {
            // Broken inside the address too, where nothing else would fit, and nothing lost.
            EXPECT_EQ(QString(label->text()).remove(u'\n').remove(u' '), QString(message).remove(u' '));
        }
        dialog.reject();
    }
}

} // namespace
} // namespace murmex
