/*
 * Gives a test its own folder for as long as a TTempDir lives, with helpers that list, read and
 * write files as raw bytes.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace murmex::test {

TTempDir::TTempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/murmex-test-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so FPath is taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    // A test may have taken rights off the folder, which would block the removal. The error codes
    // keep the destructor from throwing.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(FPath, ignored);
}

std::set<std::string> FileStemsIn(const std::string& folder, const std::string& extension) {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension)
            names.insert(entry.path().stem().string());
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace murmex::test
