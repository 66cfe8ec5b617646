// The about box and the web command, on real widgets with real mouse and key events.
#include "UrlCatcher.h"

#include "persist/Version.h"
#include "ui/update/AboutBox.h"
#include "ui/update/LinkLabel.h"
#include "ui/update/WebLinks.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// Builds the version line from the program's own version values: ReadOwnVersion fills them,
// OwnVersionText formats them.
std::string OwnText() {
    TProcessValues globals;
    ReadOwnVersion(globals);
    return OwnVersionText(globals);
}

// Looks a link up by its object name; the result is null when the box has none of that name, so
// callers check it first.
TLinkLabel* Link(const QWidget& box, const char* name) {
    return box.findChild<TLinkLabel*>(QLatin1String(name));
}

class AboutBoxTest : public ::testing::Test {
protected:
    // Addresses the code under test opens are collected in Opened. Being a fixture member, it
    // starts afresh for every test.
    test::TUrlCatcher Browser;
};

TEST_F(AboutBoxTest, ShowsTheVersionInPlainTextLabels) {
    TAboutBox box(OwnText(), nullptr);
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(),
              QStringLiteral("version 1.0 (build 1)"));
    EXPECT_EQ(box.size(), QSize(572, 314));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Murmex Chat"));
    const QList<QLabel*> labels = box.findChildren<QLabel*>();
    // A lower bound only, which also keeps the loop below from passing on an empty list.
    EXPECT_GE(labels.size(), 7);
    for (const QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(AboutBoxTest, LinksTurnRedUnderlinedUnderTheMouseAndOpenTheirAddress) {
    struct TRow {
        const char* Name;
        QUrl Opens;
    };
    const TRow rows[] = {
        {"HomeLink", QUrl(QStringLiteral("http://www.murmexchat.example/"))},
        {"SupportLink",
         QUrl(QStringLiteral("mailto:support@murmexchat.example?subject=Advice%20or%20bug%20report"))},
        {"MakerLink", QUrl(QStringLiteral("http://www.quorvane.example/"))},
    };
    // An earlier test may have left the pointer where a link of the box comes up, and that link would start
    // hot; the pointer goes off the screen first. The mouse comes and goes by its events, not by moving the
    // pointer: an earlier test may also have left a button held for QTest, which then moves no pointer.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() + QPoint(100, 100));
    TAboutBox box(OwnText(), nullptr);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TLinkLabel* link = Link(box, row.Name);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_FALSE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

        // The event needs a position in the link and on the screen; the centre serves for both.
        const QPointF inside(link->width() / 2.0, link->height() / 2.0);
        QEnterEvent enter(inside, link->mapToGlobal(inside), link->mapToGlobal(inside));
        // sendEvent delivers before it returns, so the colour and underline can be read at once
        // without running the event loop.
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_TRUE(link->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_FALSE(link->font().underline());

        // Emptied for each link, so that a size of 1 means exactly one opening by this click.
        Browser.Opened.clear();
        QTest::mouseClick(link, Qt::LeftButton);
        // Must stop the test on failure, because front() on an empty list is invalid.
        ASSERT_EQ(Browser.Opened.size(), 1);
        EXPECT_EQ(Browser.Opened.front(), row.Opens);
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(link->toolTip().isEmpty());
    }
    // The %20 sequences of the address must decode to plain blanks in the subject.
    const QUrl mail = Browser.Opened.isEmpty() ? QUrl() : QUrl(SupportMailUrl());
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Advice or bug report"));
}

TEST_F(AboutBoxTest, AnyKeyClosesIt) {
    for (const Qt::Key key :
         {Qt::Key_Escape, Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_F5, Qt::Key_Shift}) {
        // Each key closes the box, so the next one needs a new box. Shift is among them to show
        // that even a modifier pressed alone counts.
        TAboutBox box(OwnText(), nullptr);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, key);
        EXPECT_FALSE(box.isVisible()) << key;
    }
}

TEST_F(AboutBoxTest, ShowAboutCaptionsWithText135AndDestroysTheBoxWhenClosed) {
    // Only number 135 yields the caption; asking for any other would put "?" in the title and fail
    // the comparison.
    const auto text = [](int number) { return number == 135 ? u"Über Murmex Chat" : std::u16string(u"?"); };
    QString caption;
    // A QPointer turns null when its widget is destroyed, which is how the end of the test sees
    // that the box is gone.
    QPointer<QWidget> shown;
    // Has to be queued before ShowAbout, which does not return until the box is closed. The timer
    // fires inside the box's own event loop, copies the caption while the box still exists and
    // then closes it.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        caption = shown->windowTitle();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    QWidget mainForm;
    ShowAbout(&mainForm, text, OwnText());
    EXPECT_EQ(caption, QStringLiteral("Über Murmex Chat"));
    EXPECT_TRUE(shown.isNull());
}

TEST_F(AboutBoxTest, LeftImageIsWhiteAroundBlackWithTheDoveFiveBelowItsTop) {
    TAboutBox box(OwnText(), nullptr);
    const QLabel* left = box.findChild<QLabel*>(QStringLiteral("LeftImage"));
    ASSERT_EQ(left->geometry(), QRect(0, 0, 177, 314));
    const QImage image = left->pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(177, 314));
    // Each point but the first lies one pixel outside the black area, which spans x 10 to 166 and
    // y 8 to 305. Together with the corners checked next, this fixes its edges exactly.
    for (const QPoint white :
         {QPoint(0, 0), QPoint(9, 150), QPoint(167, 150), QPoint(88, 7), QPoint(88, 306)})
        EXPECT_EQ(image.pixelColor(white), QColor(Qt::white)) << white.x() << "," << white.y();
    for (const QPoint black : {QPoint(10, 8), QPoint(166, 305), QPoint(10, 305), QPoint(166, 8)})
        EXPECT_EQ(image.pixelColor(black), QColor(Qt::black)) << black.x() << "," << black.y();
    // The first row of the black area that holds any of the dove.
    int firstDoveRow = -1;
    // Scans from the top and stops at the first row with a pixel that is not black; the break
    // leaves only the inner loop, and the outer condition ends the rest.
    for (int y = 8; y < 306 && firstDoveRow < 0; ++y)
        for (int x = 10; x < 167; ++x)
            if (image.pixelColor(x, y) != QColor(Qt::black)) {
                firstDoveRow = y;
                break;
            }
    // The black starts at row 8, and five below it is row 13. The visible part may begin up to six
    // rows lower. If no dove is found, the -1 fails here.
    EXPECT_GE(firstDoveRow, 13);
    EXPECT_LT(firstDoveRow, 20);

    // The saved picture is for a person to look at; the test only checks that it could be written.
    const QString shots = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/update");
    ASSERT_TRUE(QDir().mkpath(shots));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.grab().save(shots + QStringLiteral("/about-box.png")));
}

TEST_F(AboutBoxTest, WebCommandOpensTheHomePage) {
    // The return value and the opened address are checked separately, since success alone would
    // not show which page was opened.
    EXPECT_TRUE(OpenHomePage());
    ASSERT_EQ(Browser.Opened.size(), 1);
    EXPECT_EQ(Browser.Opened.front(), QUrl(QStringLiteral("http://www.murmexchat.example/")));
}

} // namespace
} // namespace murmex
