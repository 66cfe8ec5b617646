#pragma once
// The private X server (with openbox) of the real-X widget tests: one per test process, started before the
// application object so that Qt's xcb platform connects to it.
#include "XvfbServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace murmex::test {

// Null when the server or its window manager could not be started (the tests skip then).
TXvfbServer* SharedXvfb();

// The names of the atoms a window's ATOM-typed property holds, as the X server has them.
std::vector<std::string> AtomNames(const TXvfbServer& x, std::uint32_t window, const char* property);
// A WINDOW-typed property's value, 0 when it is not set.
std::uint32_t WindowProperty(const TXvfbServer& x, std::uint32_t window, const char* property);

} // namespace murmex::test
