#pragma once
// One chat per user: a lock on a file in the user's runtime folder tells a second start that a copy runs,
// and a local socket beside it carries that copy's request to show itself. The lock dies with its process,
// so a crash leaves nothing that blocks the next start.
#include <QObject>
#include <functional>
#include <string>

class QLocalServer;

namespace murmex {

class TInstanceGuard final : public QObject {
public:
    // Runs before any Qt object exists: takes the lock or finds it held. The program name is this copy's
    // file name; a copy under another name is kept from running but may not bring the first one back.
    // An empty runtimeFolder means $XDG_RUNTIME_DIR, or a private /tmp/murmex-chat-<uid> without it.
    explicit TInstanceGuard(std::string programName, std::string runtimeFolder = {});
    ~TInstanceGuard() override;
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // True when another copy holds the lock. A folder or lock that cannot be had lets the copy start.
    bool PrevInstanceRunning() const { return FOtherRunning; }
    // The second copy's request: plain socket calls, done within about 400 ms whether or not anyone answers.
    bool ActivatePrevInstance() const;
    // The first copy listens once the application object exists; only the lock holder clears a socket
    // left by a crashed copy.
    bool Listen();

    // Runs on the first copy when a copy of the same name asks it to show itself.
    std::function<void()> OnShowRequest;

    const std::string& Folder() const { return FFolder; }
    // This process's program file name without its folder, symbolic links resolved.
    static std::string OwnProgramName();
    // The folder the guard uses: $XDG_RUNTIME_DIR when set, else /tmp/murmex-chat-<uid>.
    static std::string DefaultFolder();

private:
    void Serve();
    std::string SocketPath() const { return FFolder + "/murmex-chat.socket"; }

    std::string FProgramName;
    std::string FFolder;
    int FLockFd = -1;
    bool FOtherRunning = false;
    QLocalServer* FServer = nullptr;
};

} // namespace murmex
