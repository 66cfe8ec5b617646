// What building the window program brings along: the files it reads at run time, built where it looks for
// them, so that tools/build-chat and tools/run-chat, which build the program target alone, give a window
// with every shipped language and its help page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace murmex {
namespace {

// Every command the build tool would run to build the program from nothing, one a line.
std::string CommandsOfTheProgram() {
    const std::string command =
        std::string("'") + MURMEX_MAKE_PROGRAM + "' -C '" + MURMEX_BINARY_DIR + "' -t commands murmex-chat";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

TEST(ProgramBuildTest, BuildsTheShippedLanguagesWithTheProgram) {
    if (std::string(MURMEX_GENERATOR) != "Ninja")
        GTEST_SKIP() << "reads the build graph of Ninja, not of " << MURMEX_GENERATOR;
    const std::string commands = CommandsOfTheProgram();
    ASSERT_NE(commands.find("murmex-chat"), std::string::npos) << commands;
    for (const char* name : {"german", "russian"})
        EXPECT_NE(commands.find(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/" + name + ".lng"),
                  std::string::npos)
            << name << ".lng is not made by building murmex-chat";
}

TEST(ProgramBuildTest, CopiesTheHelpPagesWithTheProgram) {
    if (std::string(MURMEX_GENERATOR) != "Ninja")
        GTEST_SKIP() << "reads the build graph of Ninja, not of " << MURMEX_GENERATOR;
    const std::string commands = CommandsOfTheProgram();
    for (const char* name : {"english", "german", "russian"})
        EXPECT_NE(commands.find(std::string(MURMEX_BUILD_HELP_DIR) + "/" + name + ".html"), std::string::npos)
            << name << ".html is not copied by building murmex-chat";
}

} // namespace
} // namespace murmex
