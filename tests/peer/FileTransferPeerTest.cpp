// Files between murmex-peer processes of one host, on the loopback network.
#include "net/UdpExtensionTransport.h"
#include "support/FakeTransferPeer.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"
#include "transfer/FetchRequest.h"
#include "transfer/OfferKeyPair.h"

#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace murmex {
namespace {

// Gives each test one port and one temporary folder for the peers' homes, sources and downloads.
// Peers are local variables of the test body, so they are destroyed before the folder, which
// belongs to the fixture.
class FileTransferPeers : public ::testing::Test {
protected:
    int Port() const { return 20000 + (getpid() * 17) % 20000; }
    // The extension port in host order, derived as for a peer without a setting of its own: the
    // chat's wire port plus one. A chat port of 27001 is 31081 on the wire, so this gives 31082.
    std::uint16_t ExtensionPort() const {
        return ntohs(ExtensionWirePort(static_cast<std::uint32_t>(Port()), 0));
    }
    // Every nick gets its own home folder, so peers of one test do not share settings. They do
    // share the port, which is how they find each other.
    std::unique_ptr<test::TPipedChild> Start(const char* nick, const std::string& downloads) {
        return std::make_unique<test::TPipedChild>(std::vector<std::string>{
            MURMEX_PEER_BINARY, "--home", FHome.File(nick), "--nick", nick, "--broadcast", "127.255.255.255",
            "--port", std::to_string(Port()), "--downloads", downloads});
    }
    // Takes the digits of the first "id" in an event line as text, ready to be put into a command.
    // A line without one gives an empty string.
    static std::string IdOf(const std::string& line) {
        std::smatch match;
        return std::regex_search(line, match, std::regex("\"id\":([0-9]+)")) ? match[1].str() : "";
    }
    test::TTempDir FHome;
};

TEST_F(FileTransferPeers, EightMebibytesGoFromOnePeerToTheOtherByteForByte) {
    // 8 << 20 is 8388608, the size both offer events below must state.
    const std::string bytes = test::RandomBytes(8 << 20);
    const std::string source = FHome.File("eight.bin");
    test::WriteWholeFile(source, bytes);
    auto alice = Start("Alice", FHome.File("alice-downloads"));
    auto bob = Start("Bob", FHome.File("bob-downloads"));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    // Until Alice has heard Bob on the extension port, Bob is no contact to offer a file to.
    ASSERT_TRUE(alice->AskUntil("send-file Bob " + source,
                                {"\"event\":\"file_offered\"", "\"to\":\"Bob\"", "\"size\":8388608"}))
        << alice->Output();
    ASSERT_TRUE(bob->WaitFor(
        {"\"event\":\"file_offer\"", "\"from\":\"Alice\"", "\"name\":\"eight.bin\"", "\"size\":8388608"}))
        << bob->Output();
    // LastMatch is the line that the wait just above found, so the id has to be read before the
    // next WaitFor on bob.
    bob->Send("accept " + IdOf(bob->LastMatch()));
    const std::string arrived = FHome.File("bob-downloads") + "/eight.bin";
    ASSERT_TRUE(bob->WaitFor({"\"event\":\"file_done\"", "\"path\":\"" + arrived + "\""})) << bob->Output();
    ASSERT_TRUE(alice->WaitFor({"\"event\":\"file_done\""})) << alice->Output();
    EXPECT_TRUE(bob->Output().find("\"event\":\"file_progress\"") != std::string::npos);
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, so that a mismatch does not print megabytes of
    // random bytes.
    EXPECT_TRUE(test::ReadWholeFile(arrived) == bytes);
}

// Requests that cannot be met are answered with an error event: a nick that nobody uses gives the
// reason unknown_contact, and an id that was never offered is named in the event together with its
// command.
TEST_F(FileTransferPeers, AWindowsPeerAndAnUnknownIdAreRefusedInWords) {
    auto alice = Start("Alice", FHome.File("alice-downloads"));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    alice->Send("send-file Nobody /etc/hostname");
    EXPECT_TRUE(alice->WaitFor({"\"event\":\"error\"", "\"reason\":\"unknown_contact\""})) << alice->Output();
    alice->Send("accept 99");
    EXPECT_TRUE(alice->WaitFor({"\"event\":\"error\"", "accept 99"})) << alice->Output();
}

// A recipient killed while the bytes come leaves only its partial file, never a file under the name.
TEST_F(FileTransferPeers, AKilledRecipientLeavesNoFileUnderTheName) {
    const std::string downloads = FHome.File("bob-downloads");
    auto bob = Start("Bob", downloads);
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    const std::string bytes = test::RandomBytes(1 << 20);
    // Plays the sender: it reads the request, promises the full 1 MiB in the reply head, sends
    // only the first 4096 bytes and then keeps the connection open. Bob is thus held in the middle
    // of the transfer. If the handler returned at once, the transfer could end before the kill.
    test::TFakeServer server([&](int connection, const test::TFakeServer& self) {
        test::ReadRequest(connection);
        const auto head = EncodeFetchReply({fsSending, bytes.size()});
        std::string sent(head.begin(), head.end());
        sent += bytes.substr(0, 4096);
        ::send(connection, sent.data(), sent.size(), MSG_NOSIGNAL);
        self.WaitForRelease();
    });
    TFileOfferMessage offer;
    offer.OfferId = 77;
    offer.Recipient = "Bob";
    offer.Port = server.Port();
    const TOfferKeyPair sender;
    offer.SenderKey = sender.Public();
    // Size and hash describe the whole file, as an honest sender's would, although only its first
    // 4096 bytes ever come.
    offer.Files.push_back({bytes.size(), test::Sha256Of(bytes), "half.bin"});
    test::SendOfferDatagrams(ExtensionPort(), "Mallory", offer);
    ASSERT_TRUE(bob->WaitFor({"\"event\":\"file_offer\"", "\"name\":\"half.bin\""})) << bob->Output();
    bob->Send("accept " + IdOf(bob->LastMatch()));
    // This event proves that the bytes had reached Bob before he is killed; without it the kill
    // might come before the partial file exists.
    ASSERT_TRUE(bob->WaitFor({"\"event\":\"file_progress\"", "\"bytes\":4096"})) << bob->Output();
    // SIGKILL cannot be caught, so no cleanup code of the peer runs. Wait makes sure the process
    // is gone before the folder is examined.
    bob->Signal(SIGKILL);
    bob->Wait();
    struct stat status {};
    // lstat does not follow links, so even a dangling link under the final name would count as a
    // file there.
    EXPECT_NE(::lstat((downloads + "/half.bin").c_str(), &status), 0);
    EXPECT_EQ(::lstat((downloads + "/half.bin.part").c_str(), &status), 0)
        << "the partial file it was writing";
}

} // namespace
} // namespace murmex
