#pragma once
// One chat per user: a lock on a file in the user's runtime folder tells a second start that a copy runs,
// and a local socket beside it carries that copy's request to show itself. The lock dies with its process,
// so a crash leaves nothing that blocks the next start.
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QLocalServer;

namespace murmex {

// Where the guard keeps its lock and socket.
struct TGuardFolders {
    std::string Runtime;      // the folder of the lock, when it can be trusted
    bool MakeRuntime = false; // made (private) when missing: our own /tmp folder, never the desktop's
    // A folder of the user's own, made (private) when missing, for when Runtime or the lock in it cannot be
    // trusted; none when empty.
    std::string Fallback;
};

// Whether the guard found a place it can trust.
enum TGuardTrust : std::uint8_t {
    gtTrusted,   // the runtime folder and its lock
    gtFellBack,  // the runtime folder or its lock could not be trusted; the fallback folder holds the lock
    gtUnguarded, // neither could be had: nothing keeps a second copy from starting
};

class TInstanceGuard final : public QObject {
public:
    // Runs before any Qt object exists: takes the lock or finds it held. The program name is this copy's
    // file name; a copy under another name is kept from running but may not bring the first one back.
    explicit TInstanceGuard(std::string programName, TGuardFolders folders = DefaultFolders());
    ~TInstanceGuard() override;
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // True when another copy holds the lock. A lock that cannot be had anywhere lets the copy start.
    bool PrevInstanceRunning() const { return FOtherRunning; }
    // The second copy's request: plain socket calls, done within about 400 ms whether or not anyone answers.
    bool ActivatePrevInstance() const;
    // The first copy listens once the application object exists; only the lock holder clears a socket
    // left by a crashed copy.
    bool Listen();

    // Runs on the first copy when a copy of the same name asks it to show itself.
    std::function<void()> OnShowRequest;

    // The folder of the lock (the fallback folder after gtFellBack).
    const std::string& Folder() const { return FFolder; }
    TGuardTrust Trust() const { return FTrust; }
    // The runtime folder or lock that was not trusted (a link, another user's, open to others, missing);
    // empty under gtTrusted. Another local user can cause this, so the front end says it.
    const std::string& UntrustedPath() const { return FUntrustedPath; }

    // This process's program file name without its folder, symbolic links resolved.
    static std::string OwnProgramName();
    // $XDG_RUNTIME_DIR when set, else /tmp/murmex-chat-<uid>; the fallback is murmex-chat in
    // $XDG_CACHE_HOME or ~/.cache.
    static TGuardFolders DefaultFolders();

private:
    // Opens and locks the lock file in folder; false, with the path it did not trust, when it cannot.
    bool TakeLock(const std::string& folder, bool make, std::string& untrusted);
    void Serve();
    std::string SocketPath() const { return FFolder + "/murmex-chat.socket"; }

    std::string FProgramName;
    std::string FFolder;
    std::string FUntrustedPath;
    TGuardTrust FTrust = gtTrusted;
    int FLockFd = -1;
    bool FOtherRunning = false;
    QLocalServer* FServer = nullptr;
};

} // namespace murmex
