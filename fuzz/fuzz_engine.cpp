// Two chat engines on one in-memory segment, fed a sequence of datagrams from outside between their own
// traffic, clock ticks and messages typed by their users. Nothing a peer sends may crash an engine, stall
// its receive loop or leave a line on a console that is not whole text.
#include "lang/LangControl.h"
#include "net/ChatEngine.h"
#include "net/PlainEditor.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
#include "platform/ManualClock.h"
#include "support/MemorySegment.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace murmex;

// The language control and the history folder live for the whole process; everything else per input.
const TLangControl& Language() {
    static const TLangControl language("/nonexistent/", AnsiCodecOf(LocaleAnsiCodePage()));
    return language;
}

const std::string& HistoryFolder() {
    static const std::string folder = [] {
        std::string path = "/tmp/murmex-fuzz-engine.XXXXXX";
        return mkdtemp(path.data()) != nullptr ? path : std::string("/tmp");
    }();
    return folder;
}

struct TPeer {
    TPeer(test::TMemorySegment& segment, TManualClock& clock, const std::u16string& nick, int id)
        : Settings("/nonexistent/settings.reg", CodePage),
          Log(
              HistoryFolder() + "/", CodePage, [] { return std::time_t{43200}; },
              [](int number) { return Language().GetLangText(number); },
              [this] { return Settings.GetStr(ciUserName); }),
          Port(segment.Attach()), Engine(Port, clock, Nick, Log, CodePage,
                                         [](int number) { return Language().GetLangText(number); }) {
        Settings.SetStr(ciUserName, nick);
        const std::string history = HistoryFolder() + "/peer" + std::to_string(id) + ".history";
        truncate(history.c_str(), 0);
        Log.SetFileName(history);
        Log.SetSizeLimitKB(0); // the trim has its own target; its fsync would slow every input here
        Log.SetEnabled(true);
        Engine.SetEditor(&Editor);
        Engine.Hooks.AddChatLine = [this](const TChatLine&) { ++Lines; };
        Engine.Hooks.ShowNickDialog = [this](bool) {
            Settings.SetStr(ciUserName, Settings.GetStr(ciUserName) + u"x");
        };
        Engine.SetChatState(csConnecting);
        Engine.StartReceiveLoop();
        Engine.StartRegistration();
    }
    TCodePageInUse CodePage;
    TConfigStore Settings;
    TNickSettings Nick{Settings};
    THistoryLog Log;
    test::TMemorySegment::TPort& Port;
    TPlainEditor Editor;
    TChatEngine Engine;
    int Lines = 0;
};

// Reads the input front to back; past its end every read gives zeros.
class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    bool More() const { return FAt < FSize; }
    std::uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    std::string Bytes(std::size_t count) {
        count = std::min(count, FSize - FAt);
        std::string out(reinterpret_cast<const char*>(FData + FAt), count);
        FAt += count;
        return out;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TManualClock clock;
    test::TMemorySegment segment;
    TPeer ann(segment, clock, u"Ann", 0);
    TPeer bob(segment, clock, u"Bob", 1);
    clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    TReader in(data, size);
    for (int step = 0; step < 64 && in.More(); ++step) {
        const std::uint8_t op = in.Byte();
        TPeer& peer = (op & 0x80) != 0 ? bob : ann;
        switch (op & 7) {
        case 0:
        case 1: { // a datagram from outside, exactly the bytes that came
            std::size_t length = (in.Byte() | (in.Byte() << 8)) % (MaxDatagramSize + 1);
            std::string bytes = in.Bytes(length);
            TChatDatagram datagram;
            std::copy(bytes.begin(), bytes.end(), datagram.Bytes.begin());
            datagram.Received = bytes.size();
            segment.InjectAsIs(datagram);
            break;
        }
        case 2: // time passes: receive ticks, registration, refresh
            clock.Advance(TChatEngine::kRecTimerMs * (1 + in.Byte() % 40));
            break;
        case 3:
        case 4: { // the user types and presses the send key
            std::string text = in.Bytes(in.Byte());
            std::u16string typed;
            for (unsigned char c : text)
                typed.push_back(c);
            if ((op & 7) == 4)
                typed = (&peer == &ann ? u"Bob: " : u"Ann: ") + typed;
            peer.Editor.SetText(typed);
            if ((op & 7) == 3)
                peer.Engine.SendConference();
            else
                peer.Engine.SendPrivate();
            break;
        }
        case 5:
            peer.Engine.RefreshContacts();
            break;
        case 6:
            peer.Engine.AnnounceLeave();
            break;
        default:
            peer.Engine.StartRegistration();
            break;
        }
    }
    // Every datagram waiting is read in the end: a receive loop that stalls on one leaves the rest behind.
    for (int tick = 0; tick < 1000 && (ann.Port.Pending() > 0 || bob.Port.Pending() > 0); ++tick)
        clock.Advance(TChatEngine::kRecTimerMs);
    if (ann.Port.Pending() > 0 || bob.Port.Pending() > 0)
        std::abort();
    return 0;
}
