// The language file reader on arbitrary bytes: it must never crash, and its key index must answer every
// number exactly as the literal walk over the entries does.
#include "lang/LanguageFile.h"

#include "../tests/lang/LanguageFileReference.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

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
    if (file.Content().size() != bytes.size() / 2 - 1)
        __builtin_trap();
    std::uint32_t previous = 0;
    for (std::uint32_t start : file.EntryStarts()) {
        if (start >= file.Content().size() || (start < previous))
            __builtin_trap();
        previous = start;
    }
    auto check = [&](std::uint32_t number) {
        if (file.FindText(number) != murmex::test::FindTextByWalk(file, number))
            __builtin_trap();
    };
    for (std::uint32_t n = 0; n < 150; ++n)
        check(n);
    // Numbers the file itself spells, so wider keys are met too.
    for (std::uint32_t start : file.EntryStarts()) {
        std::uint64_t number = 0;
        for (int k = 0; k < keyDigits && start + static_cast<std::size_t>(k) < file.Content().size(); ++k) {
            char16_t c = file.Content()[start + static_cast<std::size_t>(k)];
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + static_cast<std::uint64_t>(c - u'0');
        }
        if (number <= 0xFFFFFFFFu)
            check(static_cast<std::uint32_t>(number));
    }
    check(0xFFFFFFFFu);
    return 0;
}
