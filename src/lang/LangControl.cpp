/*
 * Serves user-interface texts by number, asking the current language file first and falling back
 * to a table decoded once in the constructor. Folder settings decide where files are listed and
 * where a bare name is looked up, so the base folder and subfolder must be set before listing or
 * loading. A switch loads a new file object completely and then swaps one shared pointer under a
 * mutex. Readers copy that pointer under the same mutex and search the file without holding it.
 */
#include "lang/LangControl.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <dirent.h>
#include <iostream>
#include <set>

namespace murmex {
namespace {

// Windows matches "*.lng" without regard to case; files brought over from there may well be "Russian.LNG".
bool HasLanguageExtension(const std::string& name) {
    static constexpr std::string_view kExtension = ".lng";
    // Using <= also rejects a file named just ".lng", which has nothing before the extension.
    if (name.size() <= kExtension.size())
        return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

// A folder that cannot be opened gives an empty list. Only names are tested here, so a subfolder
// called "x.lng" is returned too; it drops out later because loading it yields no texts.
std::vector<std::string> LanguageFileNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (HasLanguageExtension(name))
            names.push_back(std::move(name));
    }
    closedir(dir);
    // The listing order of a Linux folder is arbitrary; the menu should not reshuffle from one run to the
    // next.
    std::sort(names.begin(), names.end());
    return names;
}

// An empty folder stays empty: adding a slash would turn it into the file system root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::u16string DisplayName(std::u16string_view name, std::u16string_view note) {
    std::u16string display(name);
    display += u" (";
    display += note;
    display += u")";
    return display;
}

} // namespace

TLangControl::TLangControl(std::string baseFolder, const TAnsiCodec& codec)
    : FBaseFolder(WithSlash(std::move(baseFolder))) {
    for (std::size_t n = 0; n < FDefaults.size(); ++n)
        FDefaults[n] = codec.Decode(DefaultTexts[n]);
}

// No slash is appended here, and folder and file name are later joined by plain concatenation, so
// a non-empty value has to end in a separator.
void TLangControl::SetSubFolder(const std::string& subFolder) {
    FSubFolder = subFolder;
    std::replace(FSubFolder.begin(), FSubFolder.end(), '\\', '/');
}

std::string TLangControl::LanguageFolder() const {
    return FBaseFolder + FSubFolder;
}

void TLangControl::SetInstalledFolder(std::string folder) {
    FInstalledFolder = WithSlash(std::move(folder));
}

// The result always has at least one element, which LoadLanguage relies on when it takes the
// front.
std::vector<std::string> TLangControl::LanguageFolders() const {
    std::vector<std::string> folders{LanguageFolder()};
    if (!FInstalledFolder.empty() && FInstalledFolder + FSubFolder != folders.front())
        folders.push_back(FInstalledFolder + FSubFolder);
    return folders;
}

std::u16string TLangControl::GetLangText(int number) const {
    if (number < 0 || number >= kLangTextCount)
        return {};
    if (std::shared_ptr<const TLanguageFile> file = CurrentFile()) {
        std::u16string text = file->FindText(static_cast<std::uint32_t>(number));
        // The fallback works per text, so a partly translated file shows built-in texts only for
        // its gaps.
        if (!text.empty())
            return text;
    }
    return FDefaults[static_cast<std::size_t>(number)];
}

void TLangControl::ListLanguages(std::vector<std::string>& paths, std::vector<std::u16string>& names) const {
    paths.clear();
    names.clear();
    paths.emplace_back();
    // Taken from the table rather than through GetLangText, which would return the loaded
    // language's own name here.
    names.push_back(DisplayName(FDefaults[0], FDefaults[1]));

    std::set<std::string> taken; // file names a folder earlier in the order already holds
    for (const std::string& folder : LanguageFolders()) {
        if (!FolderExists(folder))
            continue;
        std::vector<std::string> entries = LanguageFileNames(folder);
        for (const std::string& entry : entries) {
            if (taken.count(entry) != 0)
                continue;
            TLanguageFile file(folder + entry, TLanguageFile::kProgramKeyDigits);
            std::u16string name = file.FindText(kTextLanguageName);
            std::u16string note = file.FindText(kTextLanguageNote);
            if (name.empty() || note.empty())
                continue;
            paths.push_back(folder + entry);
            names.push_back(DisplayName(name, note));
        }
        // Names are recorded only after the whole folder is listed, and unusable files count too.
        // The FileExists test matches the one in LoadLanguage, so a name hides later ones only if
        // the lookup would stop at it.
        for (std::string& entry : entries)
            if (FileExists(folder + entry))
                taken.insert(std::move(entry));
    }
}

bool TLangControl::LoadLanguage(const std::string& name) {
    if (name.empty()) {
        UseDefaultLanguage();
        return true;
    }
    std::string path = name;
    if (name.find('/') == std::string::npos) {
        const std::vector<std::string> folders = LanguageFolders();
        auto holder = std::find_if(folders.begin(), folders.end(),
                                   [&name](const std::string& folder) { return FileExists(folder + name); });
        // With no holder the first folder completes the path, and the existence check below then
        // returns false.
        path = (holder != folders.end() ? *holder : folders.front()) + name;
    }
    if (!FileExists(path))
        return false;
    auto file = std::make_shared<TLanguageFile>();
    file->SetKeyDigits(TLanguageFile::kProgramKeyDigits);
    TLangFileLoad outcome = file->Load(path);
    // GetLangText locks FLock, which is not recursive, so this message has to be built before the
    // guard below is taken.
    if (outcome == TLangFileLoad::lfTooLarge)
        std::cerr << Utf16ToUtf8(FormatLangTextOrRaw(GetLangText(kTextLangFileTooLarge), Utf8ToUtf16(path)))
                  << '\n';
    if (outcome != TLangFileLoad::lfLoaded && outcome != TLangFileLoad::lfNoMark)
        return false;
    std::lock_guard guard(FLock);
    FCurrentFile = std::move(file);
    return true;
}

void TLangControl::UseDefaultLanguage() {
    // Declared outside the inner block so that it outlives the guard.
    std::shared_ptr<const TLanguageFile> released;
    {
        std::lock_guard guard(FLock);
        released.swap(FCurrentFile);
    }
    // The file is freed here, outside the lock, or later by the last reader still holding it.
}

bool TLangControl::UseDefault() const {
    return CurrentFile() == nullptr;
}

std::shared_ptr<const TLanguageFile> TLangControl::CurrentFile() const {
    std::lock_guard guard(FLock);
    return FCurrentFile;
}

std::string TLangControl::CurrentPath() const {
    std::shared_ptr<const TLanguageFile> file = CurrentFile();
    return file ? file->Path() : std::string();
}

} // namespace murmex
