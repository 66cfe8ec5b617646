#pragma once
// The window program's own options. They are read before Qt starts, so that --help and --version work
// without a display, and a mistyped option ends the program before it joins the chat.
#include <cstdio>
#include <optional>
#include <string>

namespace murmex {

// "1.0.0.1": the four parts of the program's version.
std::string VersionNumberText();

// Handles --help, --version and mistakes; Qt's own options (-platform NAME, -style NAME, ...) pass.
// Returns the exit status when the program ends here: 0 after --help or --version, 2 after a bad argument.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

} // namespace murmex
