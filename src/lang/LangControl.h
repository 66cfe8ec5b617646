#pragma once
// The language control: every user-interface text by number, from the chosen language file when it holds
// the number, else from the built-in table; lists the language files of the language folder and switches.
#include "lang/DefaultTexts.h"
#include "lang/LanguageFile.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace murmex {

class TAnsiCodec;

// The language folder below the base folder, as the main window sets it.
inline constexpr char kLanguageSubFolder[] = "Language/";

class TLangControl {
public:
    // baseFolder: the program's data folder (ExeFolder), with or without its trailing "/"; the built-in
    // texts are widened through codec, here and once.
    TLangControl(std::string baseFolder, const TAnsiCodec& codec);
    TLangControl(const TLangControl&) = delete;
    TLangControl& operator=(const TLangControl&) = delete;

    const std::string& BaseFolder() const { return FBaseFolder; }
    // A "\" is taken as "/", so the Windows spelling "Language\" names the same folder.
    void SetSubFolder(const std::string& subFolder);
    const std::string& SubFolder() const { return FSubFolder; }
    // BaseFolder + SubFolder: the user's language folder.
    std::string LanguageFolder() const;
    // The folder of the data that ships with the program (InstalledDataFolder()), with or without its
    // trailing "/". Its SubFolder holds the languages we ship; empty, the default, means none.
    void SetInstalledFolder(std::string folder);
    // The user's language folder, then the installed one when it is set and not the same.
    std::vector<std::string> LanguageFolders() const;

    // The text of a number 0..143 (empty for any other number). Safe to call from any thread while the
    // user-interface thread switches languages: the file in use stays alive until the last reader is done.
    std::u16string GetLangText(int number) const;

    // Entry 0: the built-in language (empty path, "English (default)"); then every usable "*.lng" file of
    // the language folders (full path; "text 0 (text 1)"), folder by folder, each sorted by file name.
    // A file of the user's folder hides one of the same name in the installed folder, usable or not,
    // because a bare file name (the stored choice) is looked up in that order.
    void ListLanguages(std::vector<std::string>& paths, std::vector<std::u16string>& names) const;

    // Empty name: the built-in texts, true. A name without "/" is looked for in the language folders, the
    // user's first.
    // False, nothing changed, when there is no such file or it cannot be read; a file without the byte
    // order mark still becomes the current one (holding no texts).
    bool LoadLanguage(const std::string& name);
    void UseDefaultLanguage();

    // True while the built-in texts are in force.
    bool UseDefault() const;
    // The loaded file, or none; a reader may keep it past a switch.
    std::shared_ptr<const TLanguageFile> CurrentFile() const;
    // CurrentFile's path, empty when none is loaded.
    std::string CurrentPath() const;

private:
    std::string FBaseFolder;
    std::string FSubFolder;
    std::string FInstalledFolder;
    std::array<std::u16string, kLangTextCount> FDefaults; // DefaultTexts widened once through the code page

    mutable std::mutex FLock; // guards FCurrentFile (the pointer, not the immutable file)
    std::shared_ptr<const TLanguageFile> FCurrentFile;
};

} // namespace murmex
