#pragma once
// Two chat sessions of this test process on the loopback network, each with its own folder and manual
// clock, that know each other as ours.
#include "session/TestFrontEnd.h"
#include "support/FakeTransferPeer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace murmex::test {

// One session with its download folder and a record of what its transfers reported.
struct TTransferPeer : TTestFrontEnd {
    explicit TTransferPeer(const std::string& nick);
    std::string Downloads = Home.File("downloads");
    std::vector<std::string> Notes; // "offer 3", "done 3", "failed 3 <reason>", "expired 3", "state 3 <n>"
    std::vector<TTransferId> Offers;
    int MaxRunningIncoming = 0;
    // The names now in the download folder.
    std::vector<std::string> FolderEntries() const;
    bool Has(const std::string& note) const;
    std::uint16_t ExtensionPort() const; // host order
};

// Turns of both event loops until the condition holds (false after about 20 s of real time).
bool PumpUntil(const std::vector<TTransferPeer*>& peers, const std::function<bool()>& done);
// Both sessions started, registered, and each knows the other as ours.
void BringUp(TTransferPeer& a, TTransferPeer& b);

} // namespace murmex::test
