// Open History hands the file to the desktop; when no program takes it, the user is told which file it is.
#include "ui/dialogs/HistoryFileDialog.h"

#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "persist/HistoryLog.h"
#include "platform/CodePageInUse.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// Calls OpenHistoryFile() once with an opener that accepts the file and once with one that refuses
// it, and checks the URL handed over, the message box that only a refusal brings, and the box's
// text and parent.
std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return std::u16string(text.begin(), text.end());
}

TEST(OpenHistoryTest, AFileNoProgramTakesIsNamedInAMessageBox) {
    test::TTempDir dir;
    TCodePageInUse codePage;
    THistoryLog log(
        dir.Path() + "/", codePage, [] { return std::time_t{0}; }, DefaultText,
        [] { return std::u16string(u"Ann"); });
    // The blank and the apostrophe have to come through unchanged, both in the URL and in the
    // message.
    const std::string file = dir.File("Ann's history.history");
    log.SetFileName(file);
    QWidget window;
    for (const bool taken : {true, false}) {
        QUrl opened;
        QString boxText;
        QWidget* boxParent = nullptr;
        // The box is modal: read and close it from the event loop it runs.
        QTimer::singleShot(0, [&] {
            // When the file was taken no box is open; the cast then gives null and boxText stays
            // empty.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text();
                boxParent = box->parentWidget();
                box->accept();
            }
        });
        // The opener is passed in, so no program is started and the test decides whether the file
        // was taken.
        OpenHistoryFile(log, &window, DefaultText, [&](const QUrl& url) {
            opened = url;
            return taken;
        });
        // After a taken file no box has run an event loop and the queued lambda is still waiting.
        // It runs here, while the locals it refers to are alive.
        QApplication::processEvents();
        EXPECT_EQ(opened, QUrl::fromLocalFile(QString::fromStdString(file))) << taken;
        if (taken) {
            EXPECT_TRUE(boxText.isEmpty());
        } else {
            EXPECT_TRUE(boxText.contains(QString::fromStdString(file))) << boxText.toStdString();
            // The wording before the "%s" must open the message; the file name takes the place of
            // the "%s".
            EXPECT_TRUE(boxText.startsWith(QString::fromStdU16String(DefaultText(kTextHistoryNoProgram))
                                               .section(QStringLiteral("%s"), 0, 0)))
                << boxText.toStdString();
            EXPECT_EQ(boxParent, &window);
        }
    }
}

} // namespace
} // namespace murmex
