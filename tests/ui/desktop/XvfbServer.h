#pragma once
// A private X server for one test: Xvfb on a free display, with the test's own connection to it for sending
// keys through XTest and reading the keyboard's state.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct xcb_connection_t;

namespace murmex::test {

class TXvfbServer {
public:
    // screen: Xvfb's "-screen 0" geometry, WIDTHxHEIGHTxDEPTH.
    explicit TXvfbServer(const char* screen = "1024x768x24");
    ~TXvfbServer();
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    bool IsRunning() const { return FConnection != nullptr; }
    const std::string& Display() const { return FDisplay; } // ":N"
    xcb_connection_t* Connection() const { return FConnection; }
    std::uint32_t Root() const;

    std::uint8_t KeycodeOf(std::uint32_t keysym) const; // 0 when no key makes it
    // Presses the keys in order and releases them in reverse, as a person does.
    void Chord(std::initializer_list<std::uint32_t> keysyms) const;
    // The modifier state the server holds now (locks included).
    std::uint16_t ModifierState() const;
    // A round trip: everything sent before has reached the server.
    void Sync() const;
    // Ends the server at once, as a crash would, and waits until it is gone.
    void Kill();

    // Starts openbox on the display, so windows are minimized and focused as on a desktop; false when it
    // is not installed or does not come up. It ends with the server.
    bool StartWindowManager();
    // Starts trayer, an X11 system tray, at the screen's bottom; false when it is not installed or does
    // not take the tray's selection. It ends with the server.
    bool StartTray();
    // Moves the pointer to (x, y) and presses and releases a button there (1 left, 3 right).
    void Click(int x, int y, std::uint8_t button) const;
    // Asks the window manager to minimize the window, as its title bar's button does (ICCCM WM_CHANGE_STATE).
    void RequestMinimize(std::uint32_t window) const;
    // Whether the window manager lists the window among its clients (_NET_CLIENT_LIST), as a taskbar
    // shows them.
    bool IsListedClient(std::uint32_t window) const;
    // Whether the window is mapped and on the screen (a minimized one is not), as the server knows it.
    bool IsViewable(std::uint32_t window) const;
    // Types a key into the window once the keyboard's focus is there (a bounded wait): the window manager
    // hands the focus over a little after it maps a window, and the program may think itself active before.
    // False if the focus never came.
    bool TypeInto(std::uint32_t window, std::uint32_t keysym) const;
    // Writes the ICCCM and EWMH state a desktop would write: the window reports itself minimized or not.
    void ReportMinimized(std::uint32_t window, bool minimized) const;

private:
    bool HasKeyboardFocus(std::uint32_t window) const;
    std::uint32_t Atom(const char* name) const;
    // Starts a client of the display (argv[0] its full path, output dropped) and waits until ready() says
    // it is up; false when it is not installed, ends, or is not up in time.
    bool StartClient(pid_t& pid, const std::vector<const char*>& argv, const std::function<bool()>& ready);

    pid_t FPid = -1;
    pid_t FWmPid = -1;
    pid_t FTrayPid = -1;
    std::string FDisplay;
    xcb_connection_t* FConnection = nullptr;
};

} // namespace murmex::test
