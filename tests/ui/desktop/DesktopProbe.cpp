// A small program for the desktop tests, so that they run the instance guard and the X11 hot key in real
// processes of their own. It reports on standard output, one line per event, and reads commands from
// standard input ("set <value>", "quit").
//   murmex_desktop_probe guard <folder>   the guard as the chat's main() uses it
//   murmex_desktop_probe hotkey <value>   the hot key on the display of $DISPLAY
#include "app/InstanceGuard.h"
#include "ui/desktop/X11HotKey.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Runs handler for every line of standard input; the end of the input quits.
void ReadCommands(QObject* parent, std::function<void(const std::string&)> handler) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, parent);
    auto pending = std::make_shared<std::string>();
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [=] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending->find('\n'); end != std::string::npos; end = pending->find('\n')) {
            const std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            if (line == "quit")
                QCoreApplication::quit();
            else
                handler(line);
        }
    });
}

int RunGuard(int argc, char** argv, const std::string& folder) {
    // "-" leaves the choice of folders to the guard, as the chat does.
    murmex::TInstanceGuard guard(murmex::TInstanceGuard::OwnProgramName(),
                                 folder == "-" ? murmex::TInstanceGuard::DefaultFolders()
                                               : murmex::TGuardFolders{folder, false, {}});
    if (guard.PrevInstanceRunning()) {
        guard.ActivatePrevInstance();
        std::puts("already running");
        return 0;
    }
    QGuiApplication app(argc, argv);
    int shows = 0;
    guard.OnShowRequest = [&shows] { std::printf("show %d\n", ++shows); };
    std::printf("listening %d\n", guard.Listen() ? 1 : 0);
    ReadCommands(&app, [](const std::string& line) { std::printf("echo %s\n", line.c_str()); });
    return app.exec();
}

int RunHotKey(int argc, char** argv, int value) {
    QGuiApplication app(argc, argv);
    murmex::TX11HotKey hotKey;
    int presses = 0;
    hotKey.OnActivated = [&presses] { std::printf("activated %d\n", ++presses); };
    auto report = [&hotKey](bool grabbed) {
        std::printf("grabbed %d available %d value %d\n", grabbed ? 1 : 0, hotKey.IsAvailable() ? 1 : 0,
                    hotKey.HotKey().Value());
    };
    report(hotKey.SetSysHotKey(murmex::TShortcutValue(value)));
    ReadCommands(&app, [&](const std::string& line) {
        if (line.rfind("set ", 0) == 0)
            report(hotKey.SetSysHotKey(murmex::TShortcutValue(std::atoi(line.c_str() + 4))));
        else
            std::printf("echo %s\n", line.c_str());
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 3 && std::strcmp(argv[1], "guard") == 0)
        return RunGuard(argc, argv, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "hotkey") == 0)
        return RunHotKey(argc, argv, std::atoi(argv[2]));
    std::fputs("usage: murmex_desktop_probe guard <folder> | hotkey <value>\n", stderr);
    return 2;
}
