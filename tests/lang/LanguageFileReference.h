#pragma once
// The lookup of a language file done the slow, literal way: walk every entry in file order and compare its
// first KeyDigits characters with the padded number. The reader's key index must answer exactly the same.
#include "lang/LanguageFile.h"

#include <algorithm>
#include <string>

namespace murmex::test {

// The value of the entry that starts at `start`, read the literal way.
inline std::u16string ValueByWalk(const TLanguageFile& file, std::uint32_t start) {
    const std::u16string& content = file.Content();
    const std::size_t length = content.size();
    const auto digits = static_cast<std::size_t>(file.KeyDigits());
    std::size_t j = start + digits;
    while (j < length && (content[j] == u' ' || content[j] == u'='))
        ++j;
    if (j >= length)
        return {};
    if (content[j] == u'"') {
        std::size_t begin = j + 1;
        std::size_t k = begin;
        while (k < length && content[k] != u'\r') {
            if (content[k] == u'"' && k + 1 < length && content[k + 1] == u'"')
                k += 2;
            else if (content[k] == u'"')
                break;
            else
                ++k;
        }
        std::u16string value = content.substr(begin, k - begin);
        for (std::size_t q = value.find(u"\"\""); q != std::u16string::npos; q = value.find(u"\"\"", q + 1))
            value.erase(q, 1);
        return value;
    }
    std::size_t end = content.find(u'\r', j);
    if (end == std::u16string::npos)
        end = length;
    std::size_t begin = j;
    while (begin < end && content[begin] <= u' ')
        ++begin;
    while (end > begin && content[end - 1] <= u' ')
        --end;
    return content.substr(begin, end - begin);
}

inline std::u16string FindTextByWalk(const TLanguageFile& file, std::uint32_t number) {
    const std::u16string& content = file.Content();
    const std::size_t length = content.size();
    const auto digits = static_cast<std::size_t>(file.KeyDigits());
    const std::u16string key = file.MakeKey(number);
    for (std::uint32_t start : file.EntryStarts()) {
        std::size_t keyEnd = std::min(length, start + digits);
        if (content.compare(start, keyEnd - start, key) == 0)
            return ValueByWalk(file, start);
    }
    return {};
}

} // namespace murmex::test
