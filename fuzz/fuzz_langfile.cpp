// The language file reader on arbitrary bytes: it must never crash, and its key index must answer every
// number exactly as the literal walk over the entries does.
#include "lang/LanguageFile.h"

#include "../tests/lang/LanguageFileReference.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the key width (the program uses 4; the reader supports 2..10).
    const int keyDigits = 2 + data[0] % 9;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    murmex::TLanguageFile file;
    file.SetKeyDigits(keyDigits);
    if (!file.LoadFromBytes(bytes, "fuzz.lng")) {
        if (file.EntryCount() != 0 || !file.Path().empty())
            __builtin_trap();
        return 0;
    }
    const std::u16string& content = file.Content();
    if (content.size() != bytes.size() / 2 - 1)
        __builtin_trap();
    // The literal walk, done once: for each key, the first entry whose first KeyDigits characters are it.
    // A padded number is all digits, so only all-digit keys can ever match; they are held by their value.
    // Asking the walk anew for every number made each input cost entries times numbers (765 runs/s).
    const auto digits = static_cast<std::size_t>(keyDigits);
    std::unordered_map<std::uint64_t, std::uint32_t> firstEntry;
    std::uint32_t previous = 0;
    for (std::uint32_t start : file.EntryStarts()) {
        if (start >= content.size() || start < previous)
            __builtin_trap();
        previous = start;
        if (start + digits > content.size())
            continue;
        std::uint64_t number = 0;
        bool allDigits = true;
        for (std::size_t k = 0; k < digits && allDigits; ++k) {
            char16_t c = content[start + k];
            allDigits = c >= u'0' && c <= u'9';
            number = number * 10 + static_cast<std::uint64_t>(c - u'0');
        }
        if (allDigits)
            firstEntry.try_emplace(number, start);
    }
    // Each number once: the program's own 0..149, those the file spells (so wider keys are met too), the
    // largest.
    std::vector<std::uint64_t> numbers;
    numbers.reserve(150 + firstEntry.size() + 1);
    for (std::uint64_t n = 0; n < 150; ++n)
        numbers.push_back(n);
    for (const auto& entry : firstEntry)
        if (entry.first >= 150)
            numbers.push_back(entry.first);
    numbers.push_back(0xFFFFFFFFu);
    for (std::uint64_t number : numbers) {
        if (number > 0xFFFFFFFFu)
            continue;
        auto found = firstEntry.find(number);
        const std::u16string expected =
            found == firstEntry.end() ? std::u16string() : murmex::test::ValueByWalk(file, found->second);
        if (file.FindText(static_cast<std::uint32_t>(number)) != expected)
            __builtin_trap();
    }
    // The literal walk itself for a few numbers, so the shortcut above stays honest.
    for (std::uint32_t number : {0u, 7u, 143u})
        if (file.FindText(number) != murmex::test::FindTextByWalk(file, number))
            __builtin_trap();
    return 0;
}
