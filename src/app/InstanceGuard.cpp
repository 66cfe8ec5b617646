#include "app/InstanceGuard.h"

#include "platform/Folders.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace murmex {
namespace {

constexpr char kRequest[] = "show ";
constexpr int kMaxRequest = PATH_MAX + 16;
constexpr int kActivateBudgetMs = 400;

// A folder that is ours alone: a real directory, not a link, owned by this user and closed to everyone else.
// One that someone else made first, or a link planted where ours belongs, is refused rather than used. One we
// make (in /tmp, in the cache folder) is closed again if it was left open; the desktop's runtime folder is
// not ours to change, so an open one is refused.
bool PrivateFolder(const std::string& folder, bool make) {
    if (folder.empty() || (make && !EnsureFolder(folder)))
        return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if (make)
        return (info.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
    return (info.st_mode & 022) == 0;
}

// The steady clock keeps the deadline right when the wall clock is set during the wait.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Connects and sends the whole request, giving up when the budget is spent.
bool SendRequest(const std::string& path, const std::string& request, long long deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing NUL, which the copy below includes: with the 108
    // bytes Linux gives sun_path, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool sent = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EAGAIN) {
        std::size_t done = 0;
        while (done < request.size()) {
            // MSG_NOSIGNAL turns a peer that has gone away into an error return; without it
            // SIGPIPE would end this process.
            const ssize_t n = send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            const long long left = deadline - NowMs();
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            pollfd p{fd, POLLOUT, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
        }
        sent = done == request.size();
    }
    close(fd);
    return sent;
}

} // namespace

TGuardFolders TInstanceGuard::DefaultFolders() {
    TGuardFolders folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        folders.Runtime = runtime;
    } else {
        folders.Runtime = "/tmp/murmex-chat-" + std::to_string(geteuid());
        folders.MakeRuntime = true;
    }
    folders.Fallback = CacheHome() + "/murmex-chat";
    return folders;
}

std::string TInstanceGuard::OwnProgramName() {
    char path[PATH_MAX + 1];
    // readlink writes no closing NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    if (n <= 0)
        return {};
    const std::string full(path, static_cast<std::size_t>(n));
    return full.substr(full.rfind('/') + 1);
}

TInstanceGuard::TInstanceGuard(std::string programName, TGuardFolders folders)
    : FProgramName(std::move(programName)) {
    if (TakeLock(folders.Runtime, folders.MakeRuntime, FUntrustedPath))
        return;
    std::string refused;
    if (!folders.Fallback.empty() && TakeLock(folders.Fallback, true, refused)) {
        FTrust = gtFellBack;
        return;
    }
    FTrust = gtUnguarded;
    FFolder = folders.Runtime;
}

bool TInstanceGuard::TakeLock(const std::string& folder, bool make, std::string& untrusted) {
    untrusted = folder;
    if (!PrivateFolder(folder, make))
        return false;
    // Only we can put a file into a private folder; a lock that is not ours came in some other way (another
    // user running as root, a folder that was open once), and another user could hold it to keep us out.
    const std::string lockPath = folder + "/murmex-chat.lock";
    untrusted = lockPath;
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        FLockFd = fd;
    } else {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        if (!held)
            return false;
        FOtherRunning = true;
    }
    FFolder = folder;
    untrusted.clear();
    return true;
}

TInstanceGuard::~TInstanceGuard() {
    if (FServer != nullptr) {
        FServer->close(); // removes the socket file while we still hold the lock
        delete FServer;
    }
    if (FLockFd >= 0)
        close(FLockFd);
}

bool TInstanceGuard::ActivatePrevInstance() const {
    if (!FOtherRunning)
        return false;
    const std::string request = kRequest + FProgramName + "\n";
    const long long deadline = NowMs() + kActivateBudgetMs;
    // The first copy may hold the lock and not listen yet: it is starting. Try again briefly.
    for (;;) {
        if (SendRequest(SocketPath(), request, deadline))
            return true;
        // Stops when a further 20 ms pause would reach the deadline: with 400 ms in all, a try
        // that fails at 379 ms is followed by another, one that fails at 380 ms is the last.
        if (NowMs() + 20 >= deadline)
            return false;
        poll(nullptr, 0, 20);
    }
}

bool TInstanceGuard::Listen() {
    // FServer stays set after a failed listen, so a later call returns false as well.
    if (FLockFd < 0 || FServer != nullptr)
        return false;
    QLocalServer::removeServer(QString::fromStdString(SocketPath()));
    FServer = new QLocalServer;
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(QString::fromStdString(SocketPath())))
        return false;
    QObject::connect(FServer, &QLocalServer::newConnection, this, [this] { Serve(); });
    return true;
}

void TInstanceGuard::Serve() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* client = FServer->nextPendingConnection()) {
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto take = [this, client] {
            // A line can arrive in pieces; until its newline is there, take returns and the next
            // readyRead runs it again.
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > kMaxRequest)
                    client->abort(); // not one of ours
                return;
            }
            const QByteArray line = client->readLine(kMaxRequest).trimmed();
            client->disconnectFromServer();
            // The name is part of the match, so a copy started under another file name is
            // disconnected without effect.
            const QByteArray expected = QByteArray(kRequest) + QByteArray::fromStdString(FProgramName);
            if (line == expected && OnShowRequest)
                OnShowRequest();
        };
        QObject::connect(client, &QLocalSocket::readyRead, this, take);
        take(); // the request may have arrived with the connection
    }
}

} // namespace murmex
