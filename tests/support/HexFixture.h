#pragma once
// Golden byte fixtures: "NNN: hh hh ..." lines under tests/data, "#" lines are comments.
#include <cstdint>
#include <string>
#include <vector>

namespace murmex::test {

std::vector<std::uint8_t> LoadHexFixture(const std::string& relativePath);

} // namespace murmex::test
