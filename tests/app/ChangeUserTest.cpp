// The window's Change User: what the other peers get to see of it.
#include "app/StartupFixture.h"

#include "net/UdpTransport.h"
#include "platform/Utf8.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <utility>
#include <vector>

namespace murmex {
namespace {

// Change User: the old nick and gender leave, the new ones register; a taken nick brings the warning and the
// dialog again. The same cases as the headless peer's nick and gender commands.
struct TChangeUserCase {
    const char* Name;
    std::vector<std::pair<QString, const char*>> Answers; // nick and gender button, one per dialog shown
    std::vector<std::pair<TMessageKind, std::pair<std::string, int>>> Wire; // kind, nick, gender, in order
    bool Taken;
};

class ChangeUserTest : public StartupFixture, public ::testing::WithParamInterface<TChangeUserCase> {};

TEST_P(ChangeUserTest, LeavesWithTheOldAndRegistersTheNew) {
    const TChangeUserCase& row = GetParam();
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);
    TUdpTransport listener;
    OpenListener(listener);
    int error = 0;

    std::size_t answered = 0;
    int warnings = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++warnings;
            box->accept();
            return;
        }
        TNickDialog& dialog = Program->NickDialog();
        if (!dialog.isVisible() || answered == row.Answers.size())
            return;
        const auto& [nick, gender] = row.Answers[answered++];
        dialog.findChild<QLineEdit*>(QStringLiteral("edNic"))->setText(nick);
        dialog.findChild<QRadioButton*>(QString::fromLatin1(gender))->setChecked(true);
        dialog.findChild<QPushButton*>(QStringLiteral("btRegister"))->click();
    });
    watch.start();
    Form->Action(u"miNewUser")->trigger();

    std::vector<std::pair<TMessageKind, std::pair<std::string, int>>> wire;
    for (int i = 0; i < 200 && wire.size() < row.Wire.size(); ++i) {
        TChatDatagram datagram;
        if (!listener.DataWaiting(error) || !listener.ReceiveDatagram(datagram, error)) {
            Run(60);
            continue;
        }
        const auto kind = static_cast<TMessageKind>(datagram.Kind());
        if (kind != mkLeave && kind != mkNickQuery)
            continue;
        wire.push_back({kind, {datagram.Nick(), datagram.Gender()}});
        if (row.Taken && kind == mkNickQuery && wire.size() == 2) { // another peer holds this nick
            TChatDatagram used =
                BuildControlDatagram(mkNickUsed, Utf8ToUtf16(datagram.Nick()), 0, PeerCodec());
            ASSERT_TRUE(listener.SendDatagram(used, error)) << error;
        }
    }
    EXPECT_EQ(wire, row.Wire);
    EXPECT_EQ(answered, row.Answers.size());
    EXPECT_EQ(warnings, row.Taken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangeUserTest,
    ::testing::Values(
        TChangeUserCase{
            "NewNick", {{"Bobby", "rbMale"}}, {{mkLeave, {"Ann", 0}}, {mkNickQuery, {"Bobby", 0}}}, false},
        TChangeUserCase{
            "NewGender", {{"Ann", "rbFemale"}}, {{mkLeave, {"Ann", 0}}, {mkNickQuery, {"Ann", 1}}}, false},
        TChangeUserCase{"TakenNick",
                        {{"Carol", "rbMale"}, {"Dave", "rbMale"}},
                        {{mkLeave, {"Ann", 0}}, {mkNickQuery, {"Carol", 0}}, {mkNickQuery, {"Dave", 0}}},
                        true}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
