#include "lang/LangControl.h"

#include "lang/TextIds.h"
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"

#include <algorithm>
#include <dirent.h>

namespace murmex {
namespace {

// Windows matches "*.lng" without regard to case; files brought over from there may well be "Russian.LNG".
bool HasLanguageExtension(const std::string& name) {
    static constexpr std::string_view kExtension = ".lng";
    if (name.size() <= kExtension.size())
        return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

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

std::u16string DisplayName(std::u16string_view name, std::u16string_view note) {
    std::u16string display(name);
    display += u" (";
    display += note;
    display += u")";
    return display;
}

} // namespace

TLangControl::TLangControl(std::string baseFolder) : FBaseFolder(std::move(baseFolder)) {
    if (!FBaseFolder.empty() && FBaseFolder.back() != '/')
        FBaseFolder.push_back('/');
    for (std::size_t n = 0; n < FDefaults.size(); ++n)
        FDefaults[n] = FromAnsi(DefaultTexts[n]);
}

void TLangControl::SetSubFolder(const std::string& subFolder) {
    FSubFolder = subFolder;
    std::replace(FSubFolder.begin(), FSubFolder.end(), '\\', '/');
}

std::string TLangControl::LanguageFolder() const {
    return FBaseFolder + FSubFolder;
}

std::u16string TLangControl::GetLangText(int number) const {
    if (number < 0 || number >= kLangTextCount)
        return {};
    if (std::shared_ptr<const TLanguageFile> file = CurrentFile()) {
        std::u16string text = file->FindText(static_cast<std::uint32_t>(number));
        if (!text.empty())
            return text;
    }
    return FDefaults[static_cast<std::size_t>(number)];
}

void TLangControl::ListLanguages(std::vector<std::string>& paths, std::vector<std::u16string>& names) const {
    paths.clear();
    names.clear();
    paths.emplace_back();
    names.push_back(DisplayName(FDefaults[0], FDefaults[1]));

    const std::string folder = LanguageFolder();
    if (!FolderExists(folder))
        return;
    for (const std::string& entry : LanguageFileNames(folder)) {
        TLanguageFile file(folder + entry, TLanguageFile::kProgramKeyDigits);
        std::u16string name = file.FindText(kTextLanguageName);
        std::u16string note = file.FindText(kTextLanguageNote);
        if (name.empty() || note.empty())
            continue;
        paths.push_back(folder + entry);
        names.push_back(DisplayName(name, note));
    }
}

bool TLangControl::LoadLanguage(const std::string& name) {
    if (name.empty()) {
        UseDefaultLanguage();
        return true;
    }
    const std::string path = name.find('/') == std::string::npos ? LanguageFolder() + name : name;
    if (!FileExists(path))
        return false;
    auto file = std::make_shared<TLanguageFile>();
    file->SetKeyDigits(TLanguageFile::kProgramKeyDigits);
    TLangFileLoad outcome = file->Load(path);
    if (outcome == TLangFileLoad::lfMissing || outcome == TLangFileLoad::lfReadError)
        return false;
    std::lock_guard guard(FLock);
    FCurrentFile = std::move(file);
    return true;
}

void TLangControl::UseDefaultLanguage() {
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
