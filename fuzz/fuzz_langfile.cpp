// The language file reader on arbitrary bytes: it must never crash, and its key index must answer every
// number exactly as the literal walk over the entries does.
#include "lang/LanguageFile.h"

#include "../tests/lang/LanguageFileReference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kLargestNumber = 0xFFFFFFFFu;

// An empty answer for a number that no entry spells.
void ExpectAbsent(const murmex::TLanguageFile& file, std::uint64_t number) {
    if (number <= kLargestNumber && !file.FindText(static_cast<std::uint32_t>(number)).empty())
        __builtin_trap();
}

} // namespace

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
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    keyed.reserve(file.EntryCount());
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
            keyed.emplace_back(number, start);
    }
    // By key, then by position: the first of each run of equal keys is the entry the walk meets first.
    std::sort(keyed.begin(), keyed.end());
    // Every number the file spells, its value read the literal way; and beside each, the next number when
    // the file lacks it, so every gap the index must report empty is met at its edge.
    for (std::size_t i = 0; i < keyed.size();) {
        const std::uint64_t number = keyed[i].first;
        if (number <= kLargestNumber && file.FindText(static_cast<std::uint32_t>(number)) !=
                                            murmex::test::ValueByWalk(file, keyed[i].second))
            __builtin_trap();
        while (i < keyed.size() && keyed[i].first == number)
            ++i;
        if (i == keyed.size() || keyed[i].first != number + 1)
            ExpectAbsent(file, number + 1);
    }
    // Zero, the widest number that fits the width, the first one too wide, the largest.
    std::uint64_t firstTooWide = 1;
    for (std::size_t k = 0; k < digits; ++k)
        firstTooWide *= 10;
    for (std::uint64_t number : {std::uint64_t{0}, firstTooWide - 1, firstTooWide, kLargestNumber}) {
        auto found = std::lower_bound(keyed.begin(), keyed.end(), std::make_pair(number, std::uint32_t{0}));
        if (found == keyed.end() || found->first != number)
            ExpectAbsent(file, number);
    }
    // The literal walk itself for a few numbers, so the shortcut above stays honest.
    for (std::uint32_t number : {0u, 7u, 143u})
        if (file.FindText(number) != murmex::test::FindTextByWalk(file, number))
            __builtin_trap();
    return 0;
}
