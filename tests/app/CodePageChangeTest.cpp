// A code page chosen in Preferences applies as the dialog closes: to what is sent and received from then on,
// and to everything the window converted or measured under the old page.
#include "app/StartupFixture.h"
#include "ui/dialogs/PreferencesDriving.h"

#include "net/ChatDatagram.h"
#include "platform/AnsiCodec.h"
#include "ui/mainwindow/CodePageMarker.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <optional>

namespace murmex {
namespace {

const std::u16string kBoris = u"\u0411\u043e\u0440\u0438\u0441";
const std::u16string kHello = u"\u041f\u0440\u0438\u0432\u0435\u0442";
const std::u16string kGreeting = u"\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439";

// How many runs of the editor the code page marker underlines.
int MarkedRuns(const QTextDocument& document) {
    int runs = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            runs += range.format.underlineStyle() == QTextCharFormat::WaveUnderline;
    return runs;
}

class CodePageChangeTest : public StartupFixture {
protected:
    // A peer of the test that speaks code page 1251.
    void SayAsBoris(TUdpTransport& peer, TMessageKind kind, const std::u16string& text = {}) {
        const TAnsiCodec& cyrillic = AnsiCodecOf(1251);
        TChatDatagram datagram = BuildControlDatagram(kind, kBoris, gnMale, cyrillic);
        if (kind == mkConference)
            PutText(cyrillic.Encode(text), datagram, cyrillic);
        int error = 0;
        ASSERT_TRUE(peer.SendDatagram(datagram, error)) << error;
        Run(300);
    }

    // The code page chosen in Preferences, confirmed with OK.
    void ChooseInPreferences(int codePage) {
        TPreferencesDialog& dialog = Program->PreferencesDialog();
        QTimer::singleShot(0, Form, [&dialog, codePage] {
            const int item = dialog.cbCodePage->findData(codePage);
            EXPECT_GT(item, 0);
            dialog.cbCodePage->setCurrentIndex(item);
            test::Click(dialog, dialog.btOK);
            if (dialog.isVisible())
                dialog.reject();
        });
        Form->Action(u"miPreferences")->trigger();
    }
};

TEST_F(CodePageChangeTest, AChoiceInPreferencesAppliesAtOnce) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) {
        config.SetInt(ciCodePage, 1252);
        config.SetStr(ciFontName, u"DejaVu Sans");
        config.SetInt(ciFontSize, 10);
        config.SetInt(ciFontCharset, WindowsCharsetOfCodePage(1252));
    });
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);
    TUdpTransport peer;
    OpenListener(peer);
    SayAsBoris(peer, mkEnter);
    const QString borisInWestern =
        QString::fromStdU16String(AnsiCodecOf(1252).Decode(AnsiCodecOf(1251).Encode(kBoris)));
    ASSERT_TRUE(Form->ContactView()->Nicks().contains(borisInWestern))
        << Form->ContactView()->Nicks().join(u',').toStdString();
    // Typed under 1252: every letter marked, and the send asks first.
    Form->Editor()->setFocus();
    Form->Editor()->SetText(kHello);
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Form->CodePageHintVisible());
    EXPECT_EQ(MarkedRuns(*Form->Editor()->document()), 1);

    ChooseInPreferences(1251);

    EXPECT_EQ(Program->ConfigStore().GetInt(ciCodePage), 1251);
    EXPECT_EQ(Program->Session().CodePage().Codec().CodePage(), 1251);
    EXPECT_EQ(Form->CodePageMarker()->Codec().CodePage(), 1251);
    EXPECT_EQ(MarkedRuns(*Form->Editor()->document()), 0) << "the new page carries every letter";
    EXPECT_FALSE(Form->CodePageHintVisible()) << "its question was about the old page";
    const QStringList nicks = Form->ContactView()->Nicks();
    EXPECT_TRUE(nicks.contains(QString::fromStdU16String(kBoris))) << nicks.join(u',').toStdString();
    EXPECT_FALSE(nicks.contains(borisInWestern)) << nicks.join(u',').toStdString();
    EXPECT_EQ(Program->Settings().Fonts.Charset(), WindowsCharsetOfCodePage(1251))
        << "the font's character set is the new page's";
    EXPECT_EQ(Program->Net().UdpPort(), static_cast<std::uint32_t>(Port())) << "nothing else restarted";

    // Sent in the new page, with no question.
    SentConference(peer, "Ann");
    Form->Editor()->setFocus();
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(Form->CodePageHintVisible());
    EXPECT_EQ(SentConference(peer, "Ann"), std::optional<std::string>(AnsiCodecOf(1251).Encode(kHello)));
    // Received in the new page.
    SayAsBoris(peer, mkConference, kGreeting);
    const QStringList lines = Lines(Form->Console(TConsole::Conference));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.back().contains(QString::fromStdU16String(kBoris))) << lines.back().toStdString();
    EXPECT_TRUE(lines.back().contains(QString::fromStdU16String(kGreeting))) << lines.back().toStdString();
}

// The nick dialog proposes the login name in the page in use, the new one once it is chosen.
TEST_F(CodePageChangeTest, TheNickDialogFollowsTheChoice) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciCodePage, 1252); });
    Start();
    ASSERT_EQ(Program->NickDialog().Codec().CodePage(), 1252);
    ChooseInPreferences(1253);
    EXPECT_EQ(Program->NickDialog().Codec().CodePage(), 1253);
}

} // namespace
} // namespace murmex
