#pragma once
// One peer for protocol tests: an engine on a port of an in-memory segment, driven by a shared manual clock,
// with every hook recorded and a plain text model standing in for the message editor.
#include "lang/LangControl.h"
#include "net/ChatEngine.h"
#include "net/PlainEditor.h"
#include "persist/ConfigStore.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
#include "platform/ManualClock.h"
#include "support/MemorySegment.h"
#include "support/TempDir.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace murmex::test {

// The engine's jitter, repeatable: a number in [0, bound) from a generator of this seed.
inline TChatEngine::TRandom SeededRandom(unsigned seed) {
    return [generator = std::mt19937(seed)](int bound) mutable {
        return bound <= 1 ? 0 : static_cast<int>(generator() % static_cast<unsigned>(bound));
    };
}

class TTestPeer {
public:
    TTestPeer(TMemorySegment& segment, TManualClock& clock, std::u16string nick, int gender = gnMale);
    TTestPeer(const TTestPeer&) = delete;
    TTestPeer& operator=(const TTestPeer&) = delete;

    // The socket is open, the receive loop runs and the stored nick is registered (no dialog).
    void Start();
    // What the nick dialog stores.
    void SetNick(const std::u16string& nick) { Settings.SetStr(ciUserName, nick); }
    void SetGender(int gender) { Settings.SetInt(ciUserGender, gender); }

    // A peer of ours: an extension port on the segment (before Start).
    void UseExtension(TMemorySegment& segment) {
        ExtensionPort = &segment.AttachExtension();
        ExtensionPort->SetAddress(Port.Address());
        Engine.SetExtensionTransport(ExtensionPort);
    }
    // The host's IPv4 address (network byte order), for both ports; 0, the default, is no address.
    void SetAddress(std::uint32_t address) {
        Port.SetAddress(address);
        if (ExtensionPort != nullptr)
            ExtensionPort->SetAddress(address);
    }
    TMemorySegment::TExtensionPort* ExtensionPort = nullptr;

    // How long the machine has slept, as the engine's gauge reads it: a test's suspend adds to it.
    long long Suspended = 0;

    // Start, then let the registration and the refresh after it run out (1.5 s).
    void StartAndSettle();
    // Types a text into the editor and presses the send key on the Conference or Private page.
    void SayConference(const std::u16string& text);
    void SayPrivate(const std::u16string& text);

    std::vector<TChatLine> LinesIn(TConsole console) const;
    std::vector<std::u16string> TextsIn(TConsole console) const;

    TCodePageInUse CodePage;                              // the locale's
    TLangControl Lang{"/nonexistent/", CodePage.Codec()}; // the built-in English texts
    TTempDir Folder;
    TConfigStore Settings; // defaults, in memory only (never loaded or saved)
    TNickSettings Nick{Settings};
    THistoryLog Log; // enabled, in Folder
    TManualClock& Clock;
    TMemorySegment::TPort& Port;
    TPlainEditor Editor; // red, in MS Sans Serif
    TChatEngine Engine;

    // Recorded hooks.
    std::vector<TChatLine> Lines;
    std::vector<std::u16string> Notices;
    std::vector<std::pair<std::u16string, int>> Errors;
    std::vector<std::u16string> Warnings;
    // The self-test's failures as line and advice; SelfTestPasses counts its late successes.
    std::vector<std::pair<std::u16string, std::u16string>> SelfTestFailures;
    int SelfTestPasses = 0;
    std::vector<bool> NickDialogs; // short form of each opening
    std::vector<TChatState> States;
    std::vector<std::u16string> Hints;
    // The message lines of the history file as nick and text (ANSI), time stamps taken off.
    std::vector<std::pair<std::string, std::string>> History() const;
    int Flashes = 0;
    int ConferenceNotifies = 0;
    int PrivateNotifies = 0;
    // What the user does in the nick dialog; unset: closes it unchanged.
    std::function<void(TTestPeer& self, bool shortForm)> OnNickDialog;
    // What happens while the warning box is open (the receive loop runs nested meanwhile).
    std::function<void(TTestPeer& self)> OnWarning;
};

} // namespace murmex::test
