// The update server's reply on arbitrary bytes: it must never crash, every line must stay inside the
// first 1024 bytes without a line end in it, and only a newer or corrupted reply may hand on an address.
#include "lang/DefaultTexts.h"
#include "net/UpdateInfo.h"
#include "net/UpdateTexts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

std::u16string DefaultText(int number) {
    const std::string_view text = murmex::DefaultTexts.at(static_cast<std::size_t>(number));
    return {text.begin(), text.end()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace murmex;
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    std::size_t total = 0;
    for (const std::string& line : ReadUpdateInfo(reply)) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            __builtin_trap();
        total += line.size();
    }
    if (total > kUpdateInfoLimit)
        __builtin_trap();

    std::size_t position = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t before = position;
        ReadInfoLine(reply, position);
        if (position > reply.size() || position < before)
            __builtin_trap();
    }

    static const TUpdateTexts texts(DefaultText, "1.0 (build 1)", u"http://www.murmexchat.example/");
    const TUpdateResult result = JudgeUpdateReply(reply, {1, 0, 0, 1});
    const bool mayHaveAddress = result.Verdict == uvNewer || result.Verdict == uvCorrupted;
    if (!mayHaveAddress && !result.DownloadUrl.empty())
        __builtin_trap();
    if (texts.Result(result).empty() != (result.Verdict == uvIncomplete))
        __builtin_trap();
    return 0;
}
