/*
 * Turns the bytes of an update reply into a verdict. The reply is cut into lines, the first four
 * are parsed as numbers, and the version they make is compared with the program's own. An empty
 * fifth line ends the judgement before the numbers are looked at. A position passed by reference
 * carries progress from one line to the next, so lines are read strictly in order.
 */
#include "net/UpdateInfo.h"

#include <charconv>
#include <tuple>

namespace murmex {

std::string ReadInfoLine(std::string_view buffer, std::size_t& position) {
    if (position >= buffer.size())
        return {};
    // The length 3 keeps the 0 byte in the set; taken as a plain C string, the literal would end
    // before it.
    const std::size_t stop = buffer.find_first_of(std::string_view("\r\n\0", 3), position);
    const std::size_t end = stop == std::string_view::npos ? buffer.size() : stop;
    std::string line(buffer.substr(position, end - position));
    position = end;
    if (end == buffer.size() || buffer[end] == '\0')
        return line;
    // The LF after a CR is skipped only where it is: a lone CR must not swallow the next line's first byte,
    // nor a CR as the last byte step past the buffer.
    const bool cr = buffer[end] == '\r';
    // For "1\r\n2" position goes from 1 past both bytes to 3; in "1\n\n2" the second LF ends an
    // empty line of its own.
    ++position;
    if (cr && position < buffer.size() && buffer[position] == '\n')
        ++position;
    return line;
}

std::array<std::string, kUpdateInfoLines> ReadUpdateInfo(std::string_view reply) {
    // The data read is followed by a 0 byte, as the one read into a cleared 1025-byte buffer was.
    std::string buffer(reply.substr(0, kUpdateInfoLimit));
    buffer.push_back('\0');
    std::array<std::string, kUpdateInfoLines> lines;
    std::size_t position = 0;
    for (std::string& line : lines)
        line = ReadInfoLine(buffer, position);
    return lines;
}

std::optional<std::int32_t> ParseVersionNumber(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is cut off first. After a plus no minus is
    // allowed: "+-5" leaves "-5", whose first byte is not a digit.
    const std::string_view digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    std::int32_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // "1.0" stops at the dot, short of the end, and 2147483648 is out of range; both give none.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

bool IsNewerVersion(const TVersionNumbers& reply, const TVersionNumbers& own) {
    return std::tie(reply.Major, reply.Minor, reply.Release, reply.Build) >
           std::tie(own.Major, own.Minor, own.Release, own.Build);
}

TUpdateResult JudgeUpdateInfo(const std::array<std::string, kUpdateInfoLines>& lines,
                              const TVersionNumbers& own) {
    TUpdateResult result;
    if (lines[4].empty())
        return result;
    std::array<std::int32_t, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<std::int32_t> number = ParseVersionNumber(lines[i]);
        if (!number) {
            result.Verdict = uvCorrupted;
            result.DownloadUrl = lines[4];
            return result;
        }
        numbers[i] = *number;
    }
    result.Version = {numbers[0], numbers[1], numbers[2], numbers[3]};
    result.Verdict = IsNewerVersion(result.Version, own) ? uvNewer : uvLatest;
    if (result.Verdict == uvNewer)
        result.DownloadUrl = lines[4];
    return result;
}

TUpdateResult JudgeUpdateReply(std::string_view reply, const TVersionNumbers& own) {
    return JudgeUpdateInfo(ReadUpdateInfo(reply), own);
}

} // namespace murmex
