/*
 * Turns a text fixture into the bytes it spells, reading each field as a base 16 number and
 * throwing when the file cannot be opened.
 */
#include "support/HexFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace murmex::test {

std::vector<std::uint8_t> LoadHexFixture(const std::string& relativePath) {
    std::ifstream in(std::string(MURMEX_TEST_DATA) + "/" + relativePath);
    if (!in)
        throw std::runtime_error("missing fixture " + relativePath);
    std::vector<std::uint8_t> bytes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Without a colon, find gives npos and npos + 1 wraps to 0, so the whole line is read.
        // "000: 0a ff" adds 10 and 255.
        std::istringstream fields(line.substr(line.find(':') + 1));
        std::string hex;
        while (fields >> hex)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
    }
    return bytes;
}

} // namespace murmex::test
