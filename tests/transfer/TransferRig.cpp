/*
 * Drives real transfer sessions inside a test and records what they report. Each peer's hooks turn
 * transfer events into short text notes, which tests look up after running the event loops.
 * BringUp comes first, moving clocks and loops until each side can receive files from the other;
 * PumpUntil then runs the loops alone and leaves the clocks where they are.
 */
#include "transfer/TransferRig.h"

#include "platform/Utf8.h"

#include <arpa/inet.h>
#include <dirent.h>

#include <algorithm>

namespace murmex::test {

// The hooks keep a pointer to this peer, so it must stay at one address while its session can
// still call them.
TTransferPeer::TTransferPeer(const std::string& nick) {
    Load([&](TSettings& settings) {
        settings.Nick.UserName.Set(Utf8ToUtf16(nick));
        settings.Transfers.DownloadFolder.Set(Utf8ToUtf16(Downloads));
    });
    TFileTransferHooks& hooks = Session.Transfers().Hooks;
    hooks.OfferArrived = [this](const TTransferInfo& info) {
        Offers.push_back(info.Id);
        Notes.push_back("offer " + std::to_string(info.Id));
    };
    hooks.StateChanged = [this](const TTransferInfo& info) {
        Notes.push_back("state " + std::to_string(info.Id) + " " +
                        std::to_string(static_cast<int>(info.State)));
        // Recounted from the whole list at each state change, so the maximum keeps the peak even
        // after transfers finish.
        int running = 0;
        for (const TTransferInfo& each : Session.Transfers().List())
            if (each.Direction == TTransferDirection::Incoming && each.State == TTransferState::Running)
                ++running;
        MaxRunningIncoming = std::max(MaxRunningIncoming, running);
    };
    hooks.Done = [this](const TTransferInfo& info, const std::string&) {
        Notes.push_back("done " + std::to_string(info.Id));
    };
    hooks.Failed = [this](const TTransferInfo& info, TTransferFailure reason) {
        Notes.push_back("failed " + std::to_string(info.Id) + " " + std::to_string(static_cast<int>(reason)));
    };
    hooks.Expired = [this](const TTransferInfo& info) {
        Notes.push_back("expired " + std::to_string(info.Id));
    };
}

// A folder that can't be opened gives an empty list. The names are sorted because readdir promises
// no order.
std::vector<std::string> TTransferPeer::FolderEntries() const {
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(Downloads.c_str())) {
        while (const dirent* entry = ::readdir(folder))
            if (std::string name = entry->d_name; name != "." && name != "..")
                names.push_back(name);
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Matches the whole note: "failed 3" doesn't find "failed 3 2".
bool TTransferPeer::Has(const std::string& note) const {
    return std::find(Notes.begin(), Notes.end(), note) != Notes.end();
}

std::uint16_t TTransferPeer::ExtensionPort() const {
    // The cast is needed to reach the session's transport from a const method; ntohs turns the
    // network-order port into host order.
    return ntohs(const_cast<TTransferPeer*>(this)->Session.ExtensionTransport().WirePort());
}

bool PumpUntil(const std::vector<TTransferPeer*>& peers, const std::function<bool()>& done) {
    for (int turn = 0; turn < 4000; ++turn) {
        if (done())
            return true;
        for (TTransferPeer* peer : peers)
            peer->Io.RunReady(5);
    }
    // Asked once more, since the last turn may have met the condition.
    return done();
}

void BringUp(TTransferPeer& a, TTransferPeer& b) {
    a.Session.Start(a.Policy(false, true));
    b.Session.Start(b.Policy(false, true));
    const std::string aNick = Utf16ToUtf8(a.Session.Settings().Nick.UserName());
    const std::string bNick = Utf16ToUtf8(b.Session.Settings().Nick.UserName());
    // Both clocks move by the same step before either loop runs. After 100 steps, 10,000 clock
    // units, it returns without reporting whether the peers met.
    for (int step = 0; step < 100; ++step) {
        if (a.Session.Transfers().CanReceiveFiles(bNick) && b.Session.Transfers().CanReceiveFiles(aNick))
            return;
        a.Clock.Advance(100);
        b.Clock.Advance(100);
        a.Io.RunReady(5);
        b.Io.RunReady(5);
    }
}

} // namespace murmex::test
