#pragma once
// A fresh folder under the build tree for one test, removed with everything in it afterwards.
#include <set>
#include <string>

namespace murmex::test {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return FPath; }
    // Path() + "/" + name
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// The names, without their extension, of the files in folder that end in extension (".lng").
std::set<std::string> FileStemsIn(const std::string& folder, const std::string& extension);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace murmex::test
