// A file sent between two chat sessions of this process over loopback TCP, against a plain TCP copy of the
// same bytes in the same run (read and send on one side, receive and write on the other, into the same
// folder), with the process's resident memory sampled while the file moves. Sockets are real: run it in a
// network namespace of its own,
//   unshare -n bash -c 'ip link set lo up && build/bench/file_transfer_bench [MiB] [FOLDER]'
// (1024 MiB by default, in a temporary folder under FOLDER, else /tmp).
#include "peer/PollLoop.h"
#include "platform/Utf8.h"
#include "session/ChatSession.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace murmex;
using TClock = std::chrono::steady_clock;

// Measured on the steady clock, so setting the wall clock during a run cannot bend a result.
double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// Gives -1 when no VmRSS line is found, which includes a status file that does not open.
long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The label is six characters long; atol skips the blanks after it and stops at the unit, so
    // "VmRSS:   2048 kB" gives 2048.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Samples the resident memory every 50 ms while it lives.
class TRssSampler {
public:
    TRssSampler()
        : FThread([this] {
              while (!FStop) {
                  const long rss = RssKiB();
                  // Only this thread writes the two bounds, so a separate load and store lose no
                  // update; they are atomic because another thread reads them through Min() and
                  // Max().
                  FMin = std::min(FMin.load(), rss);
                  FMax = std::max(FMax.load(), rss);
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    // The flag goes up before the join, or the thread would never end. The join may wait out a
    // sleep of up to 50 ms.
    ~TRssSampler() {
        FStop = true;
        FThread.join();
    }
    long Min() const { return FMin; }
    long Max() const { return FMax; }

private:
    std::atomic<bool> FStop{false};
    // Starts at 2^40, far above a real size in KiB, so the first sample replaces it; FMax starts
    // at 0 for the same reason.
    std::atomic<long> FMin{1L << 40};
    std::atomic<long> FMax{0};
    // Declared last because members are built in this order: the flag and both bounds must have
    // their values before the thread starts using them.
    std::thread FThread;
};

// Writes mib blocks of 1 MiB, each drawn afresh from a generator with a fixed seed, so runs of the
// same size move the same bytes. A short write aborts the bench.
void MakeFile(const std::string& path, std::size_t mib) {
    std::vector<char> block(std::size_t{1} << 20);
    std::mt19937_64 random(1);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (std::size_t i = 0; i < mib; ++i) {
        for (std::size_t at = 0; at + 8 <= block.size(); at += 8) {
            const std::uint64_t value = random();
            std::copy_n(reinterpret_cast<const char*>(&value), 8, block.data() + at);
        }
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            std::abort();
    }
    ::fsync(fd); // on the disk before any run: no run pays for writing back the source
    ::close(fd);
}

// The plain copy: no hash, no check, no names.
double PlainCopy(const std::string& from, const std::string& to) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one at bind; getsockname then writes it back
    // into this address, which the client connects to.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    ::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
    const auto start = TClock::now();
    // The socket is already listening here, so the client's connect can succeed even before this
    // thread reaches accept.
    std::thread sender([&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        const int file = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> block(std::size_t{1} << 20);
        // send may take only part of a block, so the inner loop goes on from the first unsent
        // byte. Closing the connection after the last block is what ends the receiver's loop.
        for (ssize_t got; (got = ::read(file, block.data(), block.size())) > 0;)
            for (ssize_t sent = 0; sent < got;)
                sent += ::send(connection, block.data() + sent, static_cast<std::size_t>(got - sent), 0);
        ::close(file);
        ::close(connection);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&local), sizeof local);
    const int file = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char> block(std::size_t{1} << 20);
    for (ssize_t got; (got = ::recv(client, block.data(), block.size(), 0)) > 0;)
        if (::write(file, block.data(), static_cast<std::size_t>(got)) != got)
            std::abort();
    ::fdatasync(file);
    ::close(file);
    // Taken after fdatasync, so the time includes getting the data to the disk, but not the join
    // and the closing of the sockets.
    const double seconds = Seconds(start);
    // The thread uses this function's locals by reference, so it must end before they do.
    sender.join();
    ::close(client);
    ::close(listener);
    return seconds;
}

struct TBenchPeer {
    TBenchPeer(TPollLoop& loop, const std::string& home, const std::string& nick)
        : Session(loop, loop, home + "/", home + "/settings.reg", [] { return std::time_t{1700000000}; }) {
        Session.Load([&](TSettings& settings) {
            settings.Nick.UserName.Set(Utf8ToUtf16(nick));
            // Both peers run in one process and so get the same port, between 20000 and 39999:
            // process 70123 gives 20000 + 10123 = 30123.
            settings.Network.UdpPort.Set(20000 + getpid() % 20000);
            settings.Network.BroadcastIp.Set(u"127.255.255.255");
            settings.History.Enabled.Set(false);
            settings.Transfers.DownloadFolder.Set(Utf8ToUtf16(home + "/downloads"));
        });
        Session.Start(TStartPolicy{});
    }
    TChatSession Session;
};

} // namespace

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    std::string base = argc > 2 ? argv[2] : "/tmp";
    base += "/murmex-transfer-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on base names the real folder.
    if (::mkdtemp(base.data()) == nullptr)
        return std::perror("mkdtemp"), 1;
    const std::string source = base + "/source.bin";
    MakeFile(source, mib);
    std::printf("file: %zu MiB in %s\n", mib, base.c_str());

    // Declared before the peers, so it is destroyed after the sessions that refer to it.
    TPollLoop loop;
    ::mkdir((base + "/ann").c_str(), 0700);
    ::mkdir((base + "/bob").c_str(), 0700);
    TBenchPeer ann(loop, base + "/ann", "Ann");
    TBenchPeer bob(loop, base + "/bob", "Bob");
    const auto joining = TClock::now();
    // Each side must see the other as able to receive. The comma runs the loop first and then
    // checks the 20-second limit.
    while (
        !(ann.Session.Transfers().CanReceiveFiles("Bob") && bob.Session.Transfers().CanReceiveFiles("Ann")))
        if (loop.RunOnce(50), Seconds(joining) > 20)
            return std::fprintf(stderr, "the sessions never met\n"), 1;

    TFileTransfers& sender = ann.Session.Transfers();
    TFileTransfers& recipient = bob.Session.Transfers();
    // 0 means that no offer has arrived; the hook below stores the id that the rounds wait for.
    TTransferId incoming = 0;
    recipient.Hooks.OfferArrived = [&](const TTransferInfo& info) { incoming = info.Id; };
    const long rssBefore = RssKiB();
    // In turns, so that a busy machine weighs on both alike; the medians are compared.
    constexpr std::size_t kRounds = 3;
    std::vector<double> plains;
    std::vector<double> transfers;
    std::vector<double> hashings;
    std::vector<std::pair<long, long>> rssRanges;
    for (std::size_t round = 0; round < kRounds; ++round) {
        plains.push_back(PlainCopy(source, base + "/plain.bin"));
        ::unlink((base + "/plain.bin").c_str());
        // Cleared before offering, or the id of the previous round would end the wait below at
        // once.
        incoming = 0;
        const auto offering = TClock::now();
        const TOfferResult offer = sender.Offer("Bob", {source}, true);
        if (!offer.Ok())
            return std::fprintf(stderr, "offer refused\n"), 1;
        while (incoming == 0)
            loop.RunOnce(50);
        // Runs from the call to Offer until the recipient's hook fires, so delivery of the offer
        // is counted along with the hashing.
        hashings.push_back(Seconds(offering));
        {
            // Lives only in this block, so it samples the transfer alone. The time and the bounds
            // are taken before its destructor waits for the thread.
            TRssSampler rss;
            const auto start = TClock::now();
            recipient.Accept(incoming, true);
            // Both ends must finish, since one may get there before the other. Finished() is also
            // true of a failed transfer, hence the check of State below.
            while (!recipient.Find(incoming)->Finished() || !sender.Find(offer.Ids[0])->Finished())
                loop.RunOnce(50);
            transfers.push_back(Seconds(start));
            rssRanges.emplace_back(rss.Min(), rss.Max());
        }
        const TTransferInfo done = *recipient.Find(incoming);
        if (done.State != TTransferState::Done)
            return std::fprintf(stderr, "the transfer failed: %d\n", static_cast<int>(done.Failure)), 1;
        ::unlink(done.Path.c_str());
    }
    // Takes its values by copy, so sorting leaves the vectors in round order for the report. Of
    // 2.1, 1.8 and 2.4 it gives 2.1.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double mibs = static_cast<double>(mib);
    const double plain = median(plains);
    const double transfer = median(transfers);
    long rssMax = 0;
    for (std::size_t round = 0; round < kRounds; ++round) {
        std::printf(
            "round %zu:          plain %.2f s, offer (SHA-256 of the file) %.2f s, transfer %.2f s, RSS "
            "during it %ld..%ld KiB\n",
            round + 1, plains[round], hashings[round], transfers[round], rssRanges[round].first,
            rssRanges[round].second);
        rssMax = std::max(rssMax, rssRanges[round].second);
    }
    std::printf("plain TCP copy:   median %.2f s, %.0f MiB/s\n", plain, mibs / plain);
    std::printf("transfer:         median %.2f s, %.0f MiB/s (accept to checked file under its name)\n",
                transfer, mibs / transfer);
    // Both times are for the same bytes, so the ratio of speeds is the inverse ratio of times: 2.0
    // s plain and 2.5 s transfer give 0.80.
    std::printf("ratio:            %.2f (transfer speed / plain copy speed, medians; goal >= 0.8)\n",
                plain / transfer);
    std::printf(
        "RSS:              %ld KiB before the first offer, at most %ld KiB while %zu MiB moved (+%ld KiB)\n",
        rssBefore, rssMax, mib, rssMax - rssBefore);
    ::unlink(source.c_str());
    // Both sessions stop before the folder with their settings and downloads is removed.
    ann.Session.Stop();
    bob.Session.Stop();
    std::string command = "rm -rf '" + base + "'";
    // The exit code reports the clean-up only; a ratio below the goal still exits with 0.
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
