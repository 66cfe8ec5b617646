#pragma once
// The headless peer's command-line settings; each one given replaces the stored value for this run.
#include <optional>
#include <string>

namespace murmex {

struct TPeerOptions {
    std::optional<std::u16string> Nick;
    std::optional<int> Gender;
    std::optional<std::u16string> BroadcastIp;
    std::optional<int> UdpPort;
    std::optional<int> ExtPort;              // as on the wire
    std::optional<std::u16string> Downloads; // the folder received files go to
};

} // namespace murmex
