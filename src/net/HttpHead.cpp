/*
 * Reads the head in two passes over at most limit bytes: first the lines are cut out up to the
 * empty one, then each field is gathered with its continuation lines and handed to ReadField. The
 * views in lines point into the caller's bytes; only the values kept are copied. Nothing is held
 * between calls, so after hhIncomplete the caller passes the reply from its start again, with more
 * bytes added.
 */
#include "net/HttpHead.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace murmex {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "HTTP/1.1 200 OK": the version, three digits, then a blank and the reason (which may be empty or missing).
bool ReadStatusLine(std::string_view line, THttpHead& head) {
    line = Trim(line);
    // Twelve characters are the shortest line accepted, as in "HTTP/1.1 200"; the size test comes
    // first so that the fixed indexes stay in range.
    if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || !IsDigit(line[5]) || line[6] != '.' ||
        !IsDigit(line[7]) || line[8] != ' ')
        return false;
    const std::string_view code = line.substr(9, 3);
    if (!std::all_of(code.begin(), code.end(), IsDigit) || (line.size() > 12 && line[12] != ' '))
        return false;
    head.Status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    // substr throws when its start lies past the end, so a 12-character line starts at 12 and
    // gives an empty reason.
    head.Reason = std::string(Trim(line.substr(std::min<std::size_t>(line.size(), 13))));
    return true;
}

// The last of a comma-separated list, as the coding that was applied last.
std::string_view LastItem(std::string_view list) {
    const std::size_t comma = list.rfind(',');
    return Trim(comma == std::string_view::npos ? list : list.substr(comma + 1));
}

bool ReadField(std::string_view name, std::string_view value, THttpHead& head) {
    if (SameName(name, "Location")) {
        head.Location = std::string(value);
    } else if (SameName(name, "Transfer-Encoding")) {
        // "gzip, chunked" gives true, "chunked, gzip" false; a later field of this name replaces
        // the result.
        head.Chunked = SameName(LastItem(value), "chunked");
    } else if (SameName(name, "Content-Length")) {
        std::uint64_t length = 0;
        // The whole value must be one number that fits 64 bits: "12abc" stops at the a and is
        // refused, as is a value that overflows.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (value.empty() || !IsDigit(value.front()) || error != std::errc() ||
            end != value.data() + value.size())
            return false;
        // Two different lengths leave the body's end unknown.
        if (head.ContentLength && *head.ContentLength != length)
            return false;
        head.ContentLength = length;
    }
    return true;
}

} // namespace

THttpHead ParseHttpHead(std::string_view bytes, std::size_t limit) {
    THttpHead head;
    const std::string_view window = bytes.substr(0, limit);
    // The head ends at the first empty line.
    std::vector<std::string_view> lines;
    std::size_t position = 0;
    bool ended = false;
    while (position < window.size()) {
        const std::size_t lf = window.find('\n', position);
        if (lf == std::string_view::npos)
            break;
        std::string_view line = window.substr(position, lf - position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        position = lf + 1;
        // An empty line before any other is kept as the first line, where ReadStatusLine refuses
        // it. No line after the first is empty, which line.front() below relies on.
        if (line.empty() && !lines.empty()) {
            ended = true;
            break;
        }
        lines.push_back(line);
    }
    if (!lines.empty() && !ReadStatusLine(lines.front(), head)) {
        head.State = hhMalformed;
        return head;
    }
    // A status line that is no HTTP can be told before it ends.
    if (lines.empty()) {
        // Compares only as much as has come: "HT" may still become a status line, "<h" cannot.
        const std::string_view start = window.substr(0, std::min<std::size_t>(window.size(), 5));
        if (start != std::string_view("HTTP/").substr(0, start.size())) {
            head.State = hhMalformed;
            return head;
        }
    }
    if (!ended) {
        head.State = bytes.size() >= limit ? hhTooLarge : hhIncomplete;
        return head;
    }

    std::string name;
    std::string value;
    // A field is read only when the next one begins or the head ends, since a continuation line
    // may still add to its value.
    const auto flush = [&]() {
        const bool good = name.empty() || ReadField(name, Trim(value), head);
        name.clear();
        value.clear();
        return good;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (IsBlank(line.front())) {
            // With no name pending, as after the status line or a line passed over, the
            // continuation is dropped.
            if (!name.empty())
                value += ' ' + std::string(Trim(line));
            continue;
        }
        if (!flush()) {
            head.State = hhMalformed;
            return head;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue; // not a field: passed over, as browsers do
        name = std::string(Trim(line.substr(0, colon)));
        value = std::string(line.substr(colon + 1));
    }
    if (!flush()) {
        head.State = hhMalformed;
        return head;
    }
    head.State = hhComplete;
    // position is just past the blank line's LF: "HTTP/1.1 200 OK" followed by two CR LF gives 19.
    head.Size = position;
    return head;
}

} // namespace murmex
