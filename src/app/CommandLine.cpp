/*
 * Walks the arguments from left to right, changing none of them, and either lets the program go on
 * or gives the status it ends with. The first argument that settles the matter wins: "--help
 * --bogus" prints the help and gives 0, "--bogus --help" gives 2. Qt's options are looked up in
 * two lists, since one that takes a value may use up the next argument as well.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace murmex {
namespace {

const char kUsage[] =
    "usage: murmex-chat [--help] [--version] [Qt options]\n"
    "Starts Murmex Chat, a text chat for the computers of one network segment, without a server.\n"
    "Every copy broadcasts to the whole segment on UDP port 24357 and hears the others there; copies of\n"
    "Murmex Chat also talk to each other on UDP port 24358 (the extension port). A firewall must let both "
    "in.\n"
    "\n"
    "  -h, --help      show this text and end\n"
    "      --version   show the version and end\n"
    "Qt's options (-platform NAME, -style NAME, -display DISPLAY, -session ID, -reverse, ...) go to Qt.\n"
    "\n"
    "Settings live in ~/.config/Quorvane Software/Murmex Chat.reg, history and language files in\n"
    "~/.local/share/Quorvane Software/Murmex Chat/. SIGTERM, SIGINT and SIGHUP close the chat as the\n"
    "window does. With MURMEX_SCRIPT_INPUT=1 the program reads commands on standard input.\n"
    "To try it without reaching the network, run it in a network namespace of its own (murmex-chat(1)).\n";

// Qt's options that take a value, and those that stand alone; each may be written with one dash or two.
constexpr std::array<std::string_view, 12> kQtValueOptions = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "nograb",
                                                      "dograb",  "sync",        "qmljsdebugger"};

bool Contains(const auto& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A string_view promises no closing null, so its length goes along as the precision. Returning the
// status lets the caller report and end in one statement.
int Mistake(std::FILE* err, const char* what, std::string_view argument) {
    std::fprintf(err, "murmex-chat: %s '%.*s'\nTry 'murmex-chat --help' for more information.\n", what,
                 static_cast<int>(argument.size()), argument.data());
    return 2;
}

} // namespace

std::string VersionNumberText() {
    return std::to_string(MURMEX_VERSION_MAJOR) + "." + std::to_string(MURMEX_VERSION_MINOR) + "." +
           std::to_string(MURMEX_VERSION_RELEASE) + "." + std::to_string(MURMEX_VERSION_BUILD);
}

std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, out);
            return 0;
        }
        if (argument == "--version") {
            std::fprintf(out, "murmex-chat %s\n", VersionNumberText().c_str());
            return 0;
        }
        // Catches plain words, a lone "-" and an empty argument; the size is tested first, so
        // argument[0] is read only when it exists.
        if (argument.size() < 2 || argument[0] != '-')
            return Mistake(err, "unexpected argument", argument);
        // "--style=fusion" becomes "style=fusion", sets hasValue and ends as the name "style".
        // Without a '=' find returns npos and substr keeps the whole name.
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const bool hasValue = name.find('=') != std::string_view::npos;
        name = name.substr(0, name.find('='));
        if (Contains(kQtFlags, name))
            continue;
        if (!Contains(kQtValueOptions, name))
            return Mistake(err, "unknown option", argument);
        // A value in the next argument is stepped over unread, so "-style --help" takes "--help"
        // as the style. When "-style" comes last, i reaches argc and the value is missing.
        if (!hasValue && ++i >= argc)
            return Mistake(err, "missing value after", argument);
    }
    return std::nullopt;
}

} // namespace murmex
