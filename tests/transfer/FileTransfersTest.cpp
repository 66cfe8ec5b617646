// Files between two sessions of this process, and between a session and a hand-made peer, on real sockets
// of the loopback network (the suite runs inside its own network namespace) with manual clocks.
#include "transfer/FileTransfers.h"
#include "transfer/FetchRequest.h"
#include "transfer/OfferKeyPair.h"
#include "transfer/SafeFileName.h"
#include "transfer/TransferRig.h"

#include "support/TempDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace murmex {
namespace {

using test::TTransferPeer;

constexpr long long kPastExpiry = kOfferLifetimeMs + 2000;

// The head a sender puts before the file, as a string so that the body can be appended with +. The
// size is whatever the caller says, which lets a lying sender announce a wrong one.
std::string Reply(std::uint64_t size) {
    const auto head = EncodeFetchReply({fsSending, size});
    return std::string(head.begin(), head.end());
}

// send may take only part of the bytes, so the loop goes on from what was taken. MSG_NOSIGNAL
// turns a connection closed by the other side into an error result; without it SIGPIPE would end
// the whole test process.
void SendString(int connection, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t done = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done <= 0)
            return;
        sent += static_cast<std::size_t>(done);
    }
}

// An honest sender's side of one file: the head, the bytes, its end, and the recipient's verdict.
void ServeHonestly(int connection, const std::string& bytes) {
    if (!test::ReadRequest(connection))
        return;
    SendString(connection, Reply(bytes.size()) + bytes);
    ::shutdown(connection, SHUT_WR);
    char verdict = 0;
    ::recv(connection, &verdict, 1, 0);
}

// A client of another thread connects to port from a local address (0: the loopback's own, which is the
// recipient's), sends the request and gets what the sender says before it closes; the loops turn meanwhile.
std::string Attempt(const std::vector<TTransferPeer*>& peers, std::uint16_t port, const std::string& request,
                    std::uint32_t from) {
    // The client thread writes got and then sets finished. The caller polls only finished while it
    // turns the loops, and reads got after the join, so the two threads do not touch the string at
    // once.
    std::string got;
    std::atomic<bool> finished{false};
    std::thread client([&] {
        got = test::ConnectAndSend(port, request, from);
        finished = true;
    });
    test::PumpUntil(peers, [&] { return finished.load(); });
    client.join();
    return got;
}

std::string RequestOf(std::uint32_t offerId, const TOfferToken& token, std::uint16_t index = 0) {
    const auto encoded = EncodeFetchRequest({offerId, index, token});
    return std::string(encoded.begin(), encoded.end());
}

// What a listener on the segment makes of an offer it heard, as if it were the recipient: its own key's
// agreement with the offer's key (it knows no private half of the two that count).
TOfferToken ListenersGuess(const TFileOfferMessage& offer, const std::string& sender) {
    // A fresh pair in each call. Agree succeeds, because anybody can combine a key of their own
    // with the offer's; the secret that comes out is another than the one sender and recipient
    // share, so the token is wrong although id and nicks are right.
    const TOfferKeyPair listener;
    TSharedSecret secret{};
    EXPECT_TRUE(listener.Agree(offer.SenderKey, secret));
    return OfferToken(secret, offer.OfferId, sender, offer.Recipient);
}

// An offer of one file to Bob with the true size and hash of bytes, so that it is the sender
// behind port, not the offer, that decides how a transfer ends. A test that sends a second offer
// passes its own id.
TFileOfferMessage HandMadeOffer(const std::string& name, const std::string& bytes, std::uint16_t port,
                                std::uint32_t id = 0x1234) {
    TFileOfferMessage offer;
    offer.OfferId = id;
    offer.Recipient = "Bob";
    offer.Port = port;
    static const TOfferKeyPair sender; // a hand-made sender's offer key, as good for a test as a fresh one
    offer.SenderKey = sender.Public();
    offer.Files.push_back({bytes.size(), test::Sha256Of(bytes), name});
    return offer;
}

// Bob alone, started, with his extension port open for a hand-made sender.
struct TRecipient : TTransferPeer {
    TRecipient() : TTransferPeer("Bob") {
        Session.Start(Policy(false, true));
        // Twenty steps of 100 ms take the manual clock two seconds on, with a turn of the loop
        // after each, so that the session has had time to start up when a test begins.
        for (int i = 0; i < 20; ++i) {
            Clock.Advance(100);
            Io.RunReady(1);
        }
    }
    // The hand-made offer arrives; its transfer's id.
    TTransferId Receive(const TFileOfferMessage& offer) {
        test::SendOfferDatagrams(ExtensionPort(), "Mallory", offer);
        // Counted before the loop turns, so that the wait is for this offer and is not satisfied
        // by one from an earlier call.
        const std::size_t before = Offers.size();
        EXPECT_TRUE(test::PumpUntil({this}, [&] { return Offers.size() > before; }));
        return Offers.empty() ? 0 : Offers.back();
    }
    // An id that Find does not know counts as not ended, so the wait fails instead of reading
    // through nothing.
    bool Ended(TTransferId id) {
        return test::PumpUntil({this}, [&] {
            const auto info = Session.Transfers().Find(id);
            return info && info->Finished();
        });
    }
};

// Two whole sessions side by side, Ann sending and Bob receiving. SetUp asserts that Ann may offer
// files to Bob, so peers that did not find each other fail there and not in the middle of a
// transfer.
struct TTwoPeers : ::testing::Test {
    void SetUp() override {
        test::BringUp(Ann, Bob);
        ASSERT_TRUE(Ann.Session.Transfers().CanReceiveFiles("Bob"));
    }
    // Ann offers a file of these bytes to Bob; the id on Ann's side and on Bob's.
    std::pair<TTransferId, TTransferId> Offer(const std::string& bytes,
                                              const std::string& name = "data.bin") {
        const std::string path = Files.File(name);
        test::WriteWholeFile(path, bytes);
        const TOfferResult result = Ann.Session.Transfers().Offer("Bob", {path});
        EXPECT_TRUE(result.Ok());
        // Waits for Bob's list to be non-empty, which tells of an arrival only for the first offer
        // of a test.
        EXPECT_TRUE(test::PumpUntil({&Ann, &Bob}, [&] { return !Bob.Offers.empty(); }));
        // EXPECT lets the function go on after a failure, and at(0) or back() on an empty list
        // would throw or be undefined, hence the early return.
        if (!result.Ok() || Bob.Offers.empty())
            return {0, 0};
        return {result.Ids.at(0), Bob.Offers.back()};
    }
    // Both ids must still be listed, since the results of Find are used unchecked. A test whose
    // transfer is forgotten on one side has to wait for the other side alone.
    bool BothEnded(TTransferId sent, TTransferId received) {
        return test::PumpUntil({&Ann, &Bob}, [&] {
            return Ann.Session.Transfers().Find(sent)->Finished() &&
                   Bob.Session.Transfers().Find(received)->Finished();
        });
    }
    // Reads the state as it is now without turning a loop, so a change that waits for a message
    // needs a PumpUntil before it.
    TTransferState StateAt(TTransferPeer& peer, TTransferId id) {
        return peer.Session.Transfers().Find(id)->State;
    }

    // Declared before the peers and so destroyed after them: the offered files stay on disk as
    // long as a session may read them.
    test::TTempDir Files;
    TTransferPeer Ann{"Ann"};
    TTransferPeer Bob{"Bob"};
};

TEST_F(TTwoPeers, EightMebibytesArriveByteForByteAndOnlyThen) {
    const std::string bytes = test::RandomBytes(8 << 20);
    const auto [sent, received] = Offer(bytes);
    const TTransferInfo offered = *Bob.Session.Transfers().Find(received);
    EXPECT_EQ(offered.Name, "data.bin");
    EXPECT_EQ(offered.Size, bytes.size());
    EXPECT_EQ(offered.State, TTransferState::Offered);
    EXPECT_TRUE(Bob.FolderEntries().empty()) << "nothing before Accept";
    // The port opens with the offer, before anything is accepted, because it is the recipient who
    // connects to the sender.
    EXPECT_NE(Ann.Session.Transfers().ListeningPort(sent), 0);

    ASSERT_TRUE(Bob.Session.Transfers().Accept(received));
    ASSERT_TRUE(BothEnded(sent, received));
    EXPECT_EQ(StateAt(Bob, received), TTransferState::Done) << testing::PrintToString(Bob.Notes);
    EXPECT_EQ(StateAt(Ann, sent), TTransferState::Done) << testing::PrintToString(Ann.Notes);
    EXPECT_EQ(Bob.Session.Transfers().Find(received)->Path, Bob.Downloads + "/data.bin");
    EXPECT_EQ(Bob.FolderEntries(), std::vector<std::string>{"data.bin"});
    // EXPECT_TRUE on a comparison, not EXPECT_EQ, which would print both 8 MiB strings on a
    // failure.
    EXPECT_TRUE(test::ReadWholeFile(Bob.Downloads + "/data.bin") == bytes);
    EXPECT_EQ(Ann.Session.Transfers().ListeningPort(sent), 0) << "the sender listens only while it offers";
}

TEST_F(TTwoPeers, ADeclinedOfferWritesNothingAndTheSenderHearsOfIt) {
    const auto [sent, received] = Offer("abc");
    ASSERT_TRUE(Bob.Session.Transfers().Decline(received));
    ASSERT_TRUE(BothEnded(sent, received));
    EXPECT_EQ(StateAt(Ann, sent), TTransferState::Declined);
    EXPECT_EQ(StateAt(Bob, received), TTransferState::Declined);
    EXPECT_EQ(Ann.Session.Transfers().ListeningPort(sent), 0);
    EXPECT_FALSE(Bob.Session.Transfers().Accept(received)) << "an answer is given once";
    EXPECT_TRUE(Bob.FolderEntries().empty());
}

TEST_F(TTwoPeers, AnOfferExpiresOnBothClocksAfterTenMinutesAndWritesNothing) {
    const auto [sent, received] = Offer("abc");
    // Stops one second short of the lifetime; the next step goes one second past it. No loop is
    // pumped in between, so each side ends the offer by its own clock and not on word from the
    // other.
    Ann.Clock.Advance(kOfferLifetimeMs - 1000);
    Bob.Clock.Advance(kOfferLifetimeMs - 1000);
    EXPECT_EQ(StateAt(Bob, received), TTransferState::Offered);
    Ann.Clock.Advance(2000);
    Bob.Clock.Advance(2000);
    EXPECT_EQ(StateAt(Ann, sent), TTransferState::Expired);
    EXPECT_EQ(StateAt(Bob, received), TTransferState::Expired);
    EXPECT_TRUE(Bob.Has("expired " + std::to_string(received)));
    EXPECT_EQ(Ann.Session.Transfers().ListeningPort(sent), 0);
    EXPECT_FALSE(Bob.Session.Transfers().Accept(received));
    EXPECT_TRUE(Bob.FolderEntries().empty());
}

TEST_F(TTwoPeers, AWindowsPeerGetsNoOffer) {
    // Win is in the contact list, but the test sends no beacon or hello from it, so nothing marks
    // it as a peer of ours.
    Ann.Session.Engine().Contacts().Add("Win", 0);
    test::TExtensionListener listener(Ann.ExtensionPort());
    const std::string path = Files.File("a.txt");
    test::WriteWholeFile(path, "a");
    // The refusal comes before anything is stored or sent: the list stays empty, and the listener,
    // opened ahead of the call, hears no datagram.
    const TOfferResult result = Ann.Session.Transfers().Offer("Win", {path});
    EXPECT_EQ(result.Refusal, TTransferFailure::NotOurs);
    EXPECT_TRUE(result.Ids.empty());
    EXPECT_FALSE(Ann.Session.Transfers().CanReceiveFiles("Win"));
    EXPECT_FALSE(Ann.Session.Transfers().ReasonText(TTransferFailure::NotOurs).empty());
    EXPECT_TRUE(Ann.Session.Transfers().List().empty());
    EXPECT_TRUE(listener.Take().empty());
}

TEST_F(TTwoPeers, AFileAbove1GiBNeedsTheUsersConfirmation) {
    const std::string path = Files.File("big.img");
    test::WriteWholeFile(path, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kLargeFileBytes + 1)), 0); // sparse
    const TOfferResult refused = Ann.Session.Transfers().Offer("Bob", {path});
    EXPECT_EQ(refused.Refusal, TTransferFailure::NeedsConfirmation);
    const TOfferResult offered = Ann.Session.Transfers().Offer("Bob", {path}, true);
    ASSERT_TRUE(offered.Ok());
    ASSERT_TRUE(test::PumpUntil({&Ann, &Bob}, [&] { return !Bob.Offers.empty(); }));
    const TTransferId received = Bob.Offers.back();
    EXPECT_TRUE(Bob.Session.Transfers().Find(received)->Large);
    // Each side asks for its own confirmation: Ann's does not count for Bob. The refused Accept
    // leaves the offer open, or Decline would have nothing to answer.
    EXPECT_FALSE(Bob.Session.Transfers().Accept(received)) << "not without the confirmation";
    EXPECT_TRUE(Bob.Session.Transfers().Decline(received));
}

TEST_F(TTwoPeers, AtMostFourRunAtOnceAndTheRestFollow) {
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    for (int i = 0; i < 7; ++i) {
        contents.push_back(test::RandomBytes((1 << 20) + static_cast<std::size_t>(i)));
        paths.push_back(Files.File("f" + std::to_string(i)));
        test::WriteWholeFile(paths.back(), contents.back());
    }
    const TOfferResult result = Ann.Session.Transfers().Offer("Bob", paths);
    ASSERT_TRUE(result.Ok());
    ASSERT_TRUE(test::PumpUntil({&Ann, &Bob}, [&] { return Bob.Offers.size() == 7; }));
    for (const TTransferId id : Bob.Offers)
        ASSERT_TRUE(Bob.Session.Transfers().Accept(id));
    ASSERT_TRUE(test::PumpUntil({&Ann, &Bob}, [&] {
        for (const TTransferInfo& info : Bob.Session.Transfers().List())
            if (!info.Finished())
                return false;
        return true;
    }));
    // An upper bound and no exact count, since fast transfers may end before four overlap. The
    // peer's own record is used because by now nothing is running.
    EXPECT_LE(Bob.MaxRunningIncoming, kMaxRunningPerDirection);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(test::ReadWholeFile(Bob.Downloads + "/f" + std::to_string(i)) == contents[i]) << i;
}

// What the sender answers to a connection that is not the recipient's fetch: nothing, and its offer stays
// as it was (the recipient still gets the file afterwards). A third peer of the segment hears the broadcast
// offer as well as the recipient does, and connects from the recipient's own address: what the offer
// carries is no token, and its own key's agreement with the offer's key is not the recipient's.
TEST_F(TTwoPeers, AListenerOnTheSegmentOrAWrongTokenGetNothingEvenFromTheRecipientsAddress) {
    test::TExtensionListener listener(Ann.ExtensionPort());
    const std::string bytes = test::RandomBytes(100000);
    const auto [sent, received] = Offer(bytes);
    std::optional<TFileOfferMessage> offer;
    for (const TFileOfferMessage& heard : listener.Take())
        if (heard.Type == foOffer)
            offer = heard;
    ASSERT_TRUE(offer);
    TOfferToken carried{};
    // The offer's key used as a token byte for byte; both are 32 bytes long, so the request is
    // well formed and only its token is wrong.
    std::copy(offer->SenderKey.begin(), offer->SenderKey.end(), carried.begin());
    TOfferToken zeros{};
    struct {
        const char* Name;
        std::string Bytes;
    } attempts[] = {
        {"what the offer carries, as the token", RequestOf(offer->OfferId, carried)},
        {"a listener's own agreement with the offer's key",
         RequestOf(offer->OfferId, ListenersGuess(*offer, "Ann"))},
        {"the token of no secret", RequestOf(offer->OfferId, OfferToken({}, offer->OfferId, "Ann", "Bob"))},
        {"zeros", RequestOf(offer->OfferId, zeros)},
        {"file index past the offer", RequestOf(offer->OfferId, carried, 1)},
        {"garbage", std::string(43, 'x')},
        {"nothing at all", ""},
    };
    for (const auto& row : attempts) {
        EXPECT_TRUE(Attempt({&Ann, &Bob}, offer->Port, row.Bytes, 0).empty()) << row.Name;
        EXPECT_EQ(StateAt(Ann, sent), TTransferState::Offered) << row.Name;
    }
    ASSERT_TRUE(Bob.Session.Transfers().Accept(received));
    ASSERT_TRUE(BothEnded(sent, received));
    EXPECT_EQ(StateAt(Bob, received), TTransferState::Done);
    EXPECT_EQ(StateAt(Ann, sent), TTransferState::Done);
    EXPECT_TRUE(test::ReadWholeFile(Bob.Downloads + "/data.bin") == bytes);
}

// Ann alone, started, with her extension port open for hand-made peers.
struct TStartedPeer : TTransferPeer {
    explicit TStartedPeer(const std::string& nick) : TTransferPeer(nick) {
        Session.Start(Policy(false, true));
        for (int i = 0; i < 20; ++i) {
            Clock.Advance(100);
            Io.RunReady(1);
        }
    }
};

// A recipient made by hand from docs/DESIGN.md alone: its key in a beacon, its token computed from the
// broadcast offer by the documented derivation. The key binds the address its beacon came from; a peer
// of ours without a key gets no offer.
TEST(FileTransfers, AHandMadeRecipientOfTheDocumentedTokenGetsTheFileOnceAndOnlyFromItsAddress) {
    TStartedPeer ann("Ann");
    test::TTempDir files;
    const std::string path = files.File("data.bin");
    const std::string bytes = test::RandomBytes(70000);
    test::WriteWholeFile(path, bytes);
    IFileTransfers& transfers = ann.Session.Transfers();
    // On Linux the loopback takes in the whole network these two belong to, so one machine can
    // speak from two addresses.
    const std::uint32_t home = inet_addr("127.0.0.1");
    const std::uint32_t elsewhere = inet_addr("127.0.0.2");
    auto beacon = [&](std::optional<TExtensionKey> key) {
        test::SendExtensionDatagrams(ann.ExtensionPort(), "Carl", ekBeacon,
                                     {EncodeExtensionBeacon({1, 0, false, 2, key})}, home);
    };

    beacon(std::nullopt); // a peer of ours from before keys
    ASSERT_TRUE(test::PumpUntil({&ann}, [&] {
        const TContact* carl = ann.Session.Engine().Contacts().Find("Carl");
        return carl != nullptr && carl->Ours();
    }));
    // Carl is known as ours but has no key from which a token could be derived, so the refusal is
    // UnknownContact, not the NotOurs that a plain contact like Win gets.
    EXPECT_FALSE(transfers.CanReceiveFiles("Carl"));
    EXPECT_EQ(transfers.Offer("Carl", {path}).Refusal, TTransferFailure::UnknownContact);

    const TOfferKeyPair carl;
    ASSERT_TRUE(carl.Valid());
    beacon(carl.Public());
    ASSERT_TRUE(test::PumpUntil({&ann}, [&] { return transfers.CanReceiveFiles("Carl"); }));
    // Any other datagram of the nick from elsewhere (a hello without a key here) leaves the key where it was.
    test::SendExtensionDatagrams(ann.ExtensionPort(), "Carl", ekHello,
                                 {EncodeExtensionHello({1, "x", std::nullopt})}, elsewhere);
    // Waiting for the address to change proves that the hello was taken in; otherwise the checks
    // below could pass merely because it had not arrived yet.
    ASSERT_TRUE(
        test::PumpUntil({&ann}, [&] { return ann.Session.Engine().OursAddress("Carl") == elsewhere; }));
    ASSERT_NE(ann.Session.Engine().OursKey("Carl"), nullptr);
    // The engine keeps two addresses for a nick: the one it was last heard from, now elsewhere,
    // and the one its key came from, still home.
    EXPECT_EQ(ann.Session.Engine().OursKey("Carl")->Address, home);
    EXPECT_EQ(ann.Session.Engine().OursKey("Carl")->Key, carl.Public());

    test::TExtensionListener listener(ann.ExtensionPort());
    const TOfferResult result = transfers.Offer("Carl", {path});
    ASSERT_TRUE(result.Ok());
    std::optional<TFileOfferMessage> offer;
    ASSERT_TRUE(test::PumpUntil({&ann}, [&] {
        for (const TFileOfferMessage& heard : listener.Take())
            if (heard.Type == foOffer)
                offer = heard;
        return offer.has_value();
    }));
    EXPECT_EQ(offer->Recipient, "Carl");
    TSharedSecret secret{};
    // Carl's private half with Ann's offer key gives the secret that Ann gets from her private
    // half and the key in Carl's beacon, so both derive the same token without its being in the
    // offer.
    ASSERT_TRUE(carl.Agree(offer->SenderKey, secret));
    const std::string request = RequestOf(offer->OfferId, OfferToken(secret, offer->OfferId, "Ann", "Carl"));

    // The bytes are the same as in the successful attempt below; only the local address differs,
    // so the address alone is the ground for the refusal.
    EXPECT_TRUE(Attempt({&ann}, offer->Port, request, elsewhere).empty()) << "the right token from elsewhere";
    EXPECT_EQ(transfers.Find(result.Ids[0])->State, TTransferState::Offered);
    const auto head = EncodeFetchReply({fsSending, bytes.size()});
    EXPECT_TRUE(Attempt({&ann}, offer->Port, request, 0) == std::string(head.begin(), head.end()) + bytes);
    // The file went out once; the same request again is a second connection for it.
    EXPECT_TRUE(Attempt({&ann}, offer->Port, request, 0).empty());
}

TEST_F(TTwoPeers, TheSenderCancellingWhileOfferedTellsTheRecipient) {
    const auto [sent, received] = Offer("abc");
    ASSERT_TRUE(Ann.Session.Transfers().Cancel(sent));
    ASSERT_TRUE(BothEnded(sent, received));
    EXPECT_EQ(StateAt(Ann, sent), TTransferState::Cancelled);
    EXPECT_EQ(Bob.Session.Transfers().Find(received)->Failure, TTransferFailure::PeerCancelled);
    EXPECT_TRUE(Bob.FolderEntries().empty());
}

TEST_F(TTwoPeers, TheSessionsEndEndsItsTransfersAndTheOtherSideHearsOfIt) {
    const auto [sent, received] = Offer("abc");
    // A front end that clears a row as it ends, while the session walks its transfers.
    Bob.Session.Transfers().Hooks.Failed = [&](const TTransferInfo& info, TTransferFailure reason) {
        EXPECT_EQ(reason, TTransferFailure::SessionEnded);
        // Takes the entry out of the list while Stop is still going through it, so Stop may not
        // use the entry, or a position in the list that depends on it, after the hook returns.
        EXPECT_TRUE(Bob.Session.Transfers().Forget(info.Id));
    };
    Bob.Session.Stop();
    EXPECT_TRUE(Bob.Session.Transfers().List().empty());
    // BothEnded would not do here: Bob's transfer has been forgotten, and Find no longer has it to
    // return.
    ASSERT_TRUE(test::PumpUntil({&Ann}, [&] { return Ann.Session.Transfers().Find(sent)->Finished(); }));
    EXPECT_EQ(Ann.Session.Transfers().Find(sent)->Failure, TTransferFailure::PeerCancelled);
    EXPECT_EQ(Ann.Session.Transfers().ListeningPort(sent), 0);
}

struct THostileCase {
    const char* Name;
    std::string Offered;
};

const THostileCase kHostileCases[] = {
    {"encoded_slashes", "..%2f..%2fx"},
    {"parent", "../x"},
    {"option", "-rf"},
    {"newline", "evil\nname.txt"},
    {"dot", "."},
    {"dot_dot", ".."},
    {"empty", ""},
    {"long", std::string(300, 'n') + ".txt"},
    {"absolute", "/etc/passwd"},
    {"hidden", ".bashrc"},
};

class HostileNames : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileNames, LandAsASafeNameInsideTheFolder) {
    TRecipient bob;
    const std::string bytes = "content of " + std::string(GetParam().Name);
    test::TFakeServer server(
        [&](int connection, const test::TFakeServer&) { ServeHonestly(connection, bytes); });
    const TTransferId id = bob.Receive(HandMadeOffer(GetParam().Offered, bytes, server.Port()));
    // The expected name comes from SafeFileName itself, so the test checks that the session shows
    // this name and saves under it, not which name it ought to be.
    const std::string safe = SafeFileName(GetParam().Offered);
    EXPECT_EQ(bob.Session.Transfers().Find(id)->SafeName, safe);
    ASSERT_TRUE(bob.Session.Transfers().Accept(id));
    ASSERT_TRUE(bob.Ended(id));
    EXPECT_EQ(bob.Session.Transfers().Find(id)->State, TTransferState::Done);
    EXPECT_EQ(bob.FolderEntries(), std::vector<std::string>{safe});
    EXPECT_EQ(test::ReadWholeFile(bob.Downloads + "/" + safe), bytes);
    // Nothing beside the folder: its parent holds what the session put there and nothing else.
    struct stat status {};
    // Joined unchanged to the folder, "../x" would land here. lstat sees a dangling link too,
    // which stat would report as absent.
    EXPECT_NE(::lstat((bob.Home.Path() + "/x").c_str(), &status), 0);
}

// gtest takes only letters, digits and underscores in a case's name, which is why the rows carry a
// label beside the offered name.
INSTANTIATE_TEST_SUITE_P(Offered, HostileNames, ::testing::ValuesIn(kHostileCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Serve gets the bytes that the offer describes and decides how far to depart from them; Reason is
// the failure the recipient must then report.
struct TLyingCase {
    const char* Name;
    std::function<void(int connection, const std::string& bytes, const test::TFakeServer& self)> Serve;
    TTransferFailure Reason;
};

const TLyingCase kLyingCases[] = {
    {"more_bytes_than_offered",
     [](int connection, const std::string& bytes, const test::TFakeServer&) {
         test::ReadRequest(connection);
         // The head is right, but five bytes too many follow the 3145728 that it announced.
         SendString(connection, Reply(bytes.size()) + bytes + "extra");
         ::shutdown(connection, SHUT_WR);
     },
     TTransferFailure::SizeMismatch},
    {"fewer_bytes_then_the_end",
     [](int connection, const std::string& bytes, const test::TFakeServer&) {
         test::ReadRequest(connection);
         // Sends 1572864 of the 3145728 announced bytes and then returns, which is how a killed
         // sender looks to the recipient.
         SendString(connection, Reply(bytes.size()) + bytes.substr(0, bytes.size() / 2));
     },
     TTransferFailure::ConnectionLost},
    {"another_size_in_the_head",
     [](int connection, const std::string& bytes, const test::TFakeServer&) {
         test::ReadRequest(connection);
         // Head and body agree with each other at 3145729 bytes, but not with the offer, so the
         // offered size must be what the head is measured against.
         SendString(connection, Reply(bytes.size() + 1) + bytes + "x");
     },
     TTransferFailure::SizeMismatch},
    {"other_bytes_of_the_size",
     [](int connection, const std::string& bytes, const test::TFakeServer&) {
         test::ReadRequest(connection);
         std::string other = bytes;
         // One bit changes in the middle and the length stays, so nothing but the SHA-256 of the
         // offer can tell.
         other[other.size() / 2] ^= 1;
         SendString(connection, Reply(bytes.size()) + other);
         ::shutdown(connection, SHUT_WR);
         char verdict = 0;
         ::recv(connection, &verdict, 1, 0);
     },
     TTransferFailure::HashMismatch},
    {"closed_without_a_word",
     [](int connection, const std::string&, const test::TFakeServer&) { test::ReadRequest(connection); },
     TTransferFailure::Refused},
};

class LyingSenders : public ::testing::TestWithParam<TLyingCase> {};

// A sender that breaks off (killed) or lies leaves no file under the final name, nor a partial one.
TEST_P(LyingSenders, LeaveNothingInTheFolder) {
    TRecipient bob;
    const std::string bytes = test::RandomBytes(3 << 20);
    test::TFakeServer server(
        [&](int connection, const test::TFakeServer& self) { GetParam().Serve(connection, bytes, self); });
    const TTransferId id = bob.Receive(HandMadeOffer("report.txt", bytes, server.Port()));
    ASSERT_TRUE(bob.Session.Transfers().Accept(id));
    ASSERT_TRUE(bob.Ended(id));
    const TTransferInfo info = *bob.Session.Transfers().Find(id);
    EXPECT_EQ(info.State, TTransferState::Failed);
    EXPECT_EQ(info.Failure, GetParam().Reason);
    EXPECT_TRUE(info.Path.empty());
    EXPECT_TRUE(bob.FolderEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Senders, LyingSenders, ::testing::ValuesIn(kLyingCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(FileTransfers, AStalledSenderEndsAfterThirtySecondsOnTheClockAndItsPartGoes) {
    TRecipient bob;
    const std::string bytes = test::RandomBytes(1 << 20);
    test::TFakeServer server([&](int connection, const test::TFakeServer& self) {
        test::ReadRequest(connection);
        SendString(connection, Reply(bytes.size()) + bytes.substr(0, 1000));
        // Keeps the connection open in silence. Returning would close it, and the transfer would
        // end as ConnectionLost at once instead of stalling.
        self.WaitForRelease();
    });
    const TTransferId id = bob.Receive(HandMadeOffer("slow.bin", bytes, server.Port()));
    ASSERT_TRUE(bob.Session.Transfers().Accept(id));
    // Once all 1000 sent bytes have been counted, nothing more can arrive to show progress and put
    // the stall off.
    ASSERT_TRUE(test::PumpUntil({&bob}, [&] { return bob.Session.Transfers().Find(id)->Bytes == 1000; }));
    EXPECT_EQ(bob.FolderEntries(), std::vector<std::string>{"slow.bin.part"});
    // One second short of the limit the transfer still runs; two seconds more take it one second
    // past.
    bob.Clock.Advance(kStallMs - 1000);
    EXPECT_EQ(bob.Session.Transfers().Find(id)->State, TTransferState::Running);
    bob.Clock.Advance(2000);
    EXPECT_EQ(bob.Session.Transfers().Find(id)->Failure, TTransferFailure::Stalled);
    EXPECT_TRUE(bob.FolderEntries().empty());
}

TEST(FileTransfers, TheRecipientCancellingMidwayRemovesThePart) {
    TRecipient bob;
    const std::string bytes = test::RandomBytes(1 << 20);
    test::TFakeServer server([&](int connection, const test::TFakeServer& self) {
        test::ReadRequest(connection);
        SendString(connection, Reply(bytes.size()) + bytes.substr(0, 5000));
        self.WaitForRelease();
    });
    const TTransferId id = bob.Receive(HandMadeOffer("half.bin", bytes, server.Port()));
    ASSERT_TRUE(bob.Session.Transfers().Accept(id));
    ASSERT_TRUE(test::PumpUntil({&bob}, [&] { return bob.Session.Transfers().Find(id)->Bytes == 5000; }));
    // Cancel sets the state and removes the part before it returns: no loop turns between the call
    // and the checks.
    ASSERT_TRUE(bob.Session.Transfers().Cancel(id));
    EXPECT_EQ(bob.Session.Transfers().Find(id)->State, TTransferState::Cancelled);
    EXPECT_TRUE(bob.FolderEntries().empty());
}

TEST(FileTransfers, ALinkPlantedUnderTheNameIsNotFollowed) {
    TRecipient bob;
    test::TTempDir outside;
    const std::string target = outside.File("target");
    test::WriteWholeFile(target, "keep");
    ASSERT_EQ(::mkdir(bob.Downloads.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), (bob.Downloads + "/report.txt").c_str()), 0);
    // Both names a transfer would use are now taken: the final one and the one it writes to while
    // running. Writing through either link would change target.
    ASSERT_EQ(::symlink(target.c_str(), (bob.Downloads + "/report.txt.part").c_str()), 0);
    const std::string bytes = "new content";
    test::TFakeServer server(
        [&](int connection, const test::TFakeServer&) { ServeHonestly(connection, bytes); });
    const TTransferId id = bob.Receive(HandMadeOffer("report.txt", bytes, server.Port()));
    ASSERT_TRUE(bob.Session.Transfers().Accept(id));
    ASSERT_TRUE(bob.Ended(id));
    // A taken name is left alone and the next free one is used, here with (2) before the
    // extension.
    EXPECT_EQ(bob.Session.Transfers().Find(id)->Path, bob.Downloads + "/report (2).txt");
    EXPECT_EQ(test::ReadWholeFile(bob.Downloads + "/report (2).txt"), bytes);
    EXPECT_EQ(test::ReadWholeFile(target), "keep");
    EXPECT_EQ(bob.FolderEntries(),
              (std::vector<std::string>{"report (2).txt", "report.txt", "report.txt.part"}));
}

TEST(FileTransfers, AnOfferToAnotherRecipientIsNotShown) {
    TRecipient bob;
    TFileOfferMessage offer = HandMadeOffer("a", "a", 4000);
    offer.Recipient = "Carol";
    test::SendOfferDatagrams(bob.ExtensionPort(), "Mallory", offer);
    // Another id than the first offer's 0x1234, so the two cannot be taken for parts or repeats of
    // one offer.
    test::SendOfferDatagrams(bob.ExtensionPort(), "Mallory", HandMadeOffer("b", "b", 4000, 0x999));
    // The one to Bob, sent after it, has come: the one to Carol was heard and passed over.
    ASSERT_TRUE(test::PumpUntil({&bob}, [&] { return !bob.Offers.empty(); }));
    ASSERT_EQ(bob.Offers.size(), 1u);
    EXPECT_EQ(bob.Session.Transfers().Find(bob.Offers[0])->Name, "b");
}

} // namespace
} // namespace murmex
