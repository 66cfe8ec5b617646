/*
 * Points the session at the locale's codec, then at whichever listed page it chooses.
 */
#include "platform/CodePageInUse.h"

namespace murmex {

TCodePageInUse::TCodePageInUse() : FCodec(&AnsiCodecOf(LocaleAnsiCodePage())) {}

void TCodePageInUse::Choose(int codePage) {
    FCodec = &AnsiCodecOf(IsAnsiCodePage(codePage) ? codePage : LocaleAnsiCodePage());
}

} // namespace murmex
