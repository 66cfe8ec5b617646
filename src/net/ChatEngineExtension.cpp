// The chat engine's extension port: hello and query, who is ours, and the UTF-8 text beside each ordinary
// message, paired with it so that every message shows once.
#include "net/ChatEngine.h"

#include "platform/CodePageInUse.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace murmex {

std::string TChatEngine::ExtensionNick() const {
    // As the others know this peer: the nick its ordinary datagrams carry.
    return Utf16ToUtf8(WireUserName());
}

void TChatEngine::SendExtensionContent(std::uint8_t kind, const std::string& content) {
    if (FExtension == nullptr)
        return;
    // A failure here costs only what our peers add; the ordinary datagram reports its own.
    int error = 0;
    for (const auto& part : SplitExtensionContent(kind, ExtensionNick(), FNextMessageId++, content))
        FExtension->SendExtension(BuildExtensionDatagram(part), error);
}

bool TChatEngine::SendExtension(std::uint8_t kind, const std::string& content) {
    if (FExtension == nullptr)
        return false;
    const auto parts = SplitExtensionContent(kind, ExtensionNick(), FNextMessageId++, content);
    if (parts.empty())
        return false;
    bool sent = true;
    int error = 0;
    for (const auto& part : parts)
        sent = FExtension->SendExtension(BuildExtensionDatagram(part), error) && sent;
    return sent;
}

std::string TChatEngine::ExtensionNickOf(const std::string& ansiNick) const {
    return Utf16ToUtf8(FCodePage.FromAnsi(ansiNick));
}

std::uint32_t TChatEngine::OursAddress(const std::string& ansiNick) const {
    const auto found = FOursAddress.find(ansiNick);
    return found == FOursAddress.end() ? 0 : found->second;
}

const TChatEngine::TOursKey* TChatEngine::OursKey(const std::string& ansiNick) const {
    const auto found = FOursKeys.find(ansiNick);
    return found == FOursKeys.end() ? nullptr : &found->second;
}

// The latest hello or beacon of a nick names its key: a peer that restarted has a new one. This keeps a
// passive listener from the files, not a peer that forges another's hello or beacon (docs/DESIGN.md).
void TChatEngine::NoteOursKey(const std::string& ansiNick, std::uint32_t source, const TExtensionKey& key) {
    if (source == 0)
        return;
    if (FOursKeys.size() >= kMaxKnownOurs && FOursKeys.count(ansiNick) == 0)
        FOursKeys.clear(); // a flood of invented nicks: start over rather than grow
    FOursKeys[ansiNick] = {source, key};
}

void TChatEngine::ForgetOurs(const std::string& ansiNick) {
    FKnownOurs.erase(ansiNick);
    FOursAddress.erase(ansiNick);
    FOursKeys.erase(ansiNick);
}

void TChatEngine::SendHello(TExtensionKind kind) {
    if (!NickUnchosen())
        SendExtensionContent(kind,
                             EncodeExtensionHello({kExtensionVersion, std::string(kProgramName), FOwnKey}));
}

void TChatEngine::SendExtensionText(const TChatDatagram& ordinary, const std::u16string& text) {
    TExtensionText content;
    content.OrdinaryKind = ordinary.Kind();
    content.OrdinaryHash = OrdinaryDatagramHash(ordinary);
    content.Color = ordinary.Color();
    content.Recipient = Utf16ToUtf8(FCodePage.FromAnsi(ordinary.Recipient()));
    content.Text = Utf16ToUtf8(text);
    SendExtensionContent(ekText, EncodeExtensionText(content));
}

void TChatEngine::ReadExtensionPort() {
    if (FExtension == nullptr)
        return;
    std::vector<std::uint8_t> bytes; // one buffer for the tick's datagrams, not an allocation for each
    for (int read = 0; read < kMaxDatagramsPerTick; ++read) {
        int error = 0;
        if (!FExtension->ReceiveExtension(bytes, error)) {
            if (error == 0)
                return;
            continue; // one lost datagram of ours: nothing a user could act on
        }
        HandleExtension(bytes, FExtension->LastSource());
    }
}

void TChatEngine::MarkOurs(const std::string& ansiNick, std::uint8_t level) {
    if (FKnownOurs.size() >= kMaxKnownOurs && FKnownOurs.count(ansiNick) == 0)
        FKnownOurs.clear(); // a flood of invented nicks: start over rather than grow
    FKnownOurs[ansiNick] = level;
    FContacts.SetExtensionLevel(ansiNick, level);
}

void TChatEngine::ApplyKnownLevel(const std::string& ansiNick) {
    if (auto known = FKnownOurs.find(ansiNick); known != FKnownOurs.end())
        FContacts.SetExtensionLevel(ansiNick, known->second);
}

void TChatEngine::HandleExtension(const std::vector<std::uint8_t>& bytes, std::uint32_t source) {
    TExtensionDatagram datagram;
    if (ParseExtensionDatagram(bytes.data(), bytes.size(), datagram) != TExtensionParse::Ok)
        return;
    const std::string nick(
        FCodePage.Codec().CutToBytes(FCodePage.ToAnsi(Utf8ToUtf16(datagram.Nick)), NickCapacity));
    const bool own = FCodePage.FromAnsi(nick) == WireUserName();
    const auto known = FKnownOurs.find(nick);
    MarkOurs(nick, known != FKnownOurs.end() ? known->second : kExtensionVersion);
    if (source != 0) {
        if (FOursAddress.size() >= kMaxKnownOurs && FOursAddress.count(nick) == 0)
            FOursAddress.clear();
        FOursAddress[nick] = source;
    }
    HeardFrom(nick);
    const auto joined = FJoiner.Add(datagram, FTimers.NowMs());
    if (!joined)
        return;
    switch (joined->Kind) {
    case ekHello:
    case ekQuery:
        if (auto hello = DecodeExtensionHello(joined->Content); hello && hello->Level > 0) {
            MarkOurs(nick, hello->Level);
            if (hello->Key && !own)
                NoteOursKey(nick, source, *hello->Key);
        }
        if (!own)
            RestoreIfRefreshedAway(nick);
        // The chat query beside it needs no list reply: the beacon answers it, or the beacon just before
        // it did (AnswerQuery), and the own one needs none (AnswerListQueries). A registering peer keeps
        // count too: a busy one reads the chat port behind the extension port, and may read the chat twin
        // only once it has entered. (Not entered, with the nick dialog open, it answers with a hello, which
        // lists nobody: the reply stays.)
        if (joined->Kind == ekQuery && (FJoined || FChatState == csRegistering) && !FLeft)
            FQueryPairing.ExtensionQuery(source, FTimers.NowMs());
        if (joined->Kind == ekQuery && !own && FChatState != csRegistering)
            AnswerQuery();
        break;
    case ekBeacon:
        if (auto beacon = DecodeExtensionBeacon(joined->Content)) {
            if (beacon->Key && !own)
                NoteOursKey(nick, source, *beacon->Key);
            HandleBeacon(nick, own, *beacon);
        }
        break;
    case ekText:
        if (auto text = DecodeExtensionText(joined->Content))
            PairExtensionText(nick, *text);
        break;
    case ekFileOffer:
        if (!own && OnFileOfferContent)
            OnFileOfferContent(nick, datagram.Nick, source, joined->Content);
        break;
    default: // a sub-kind of a later version
        break;
    }
}

void TChatEngine::RememberShownOrdinary(std::uint64_t hash, const std::string& nick) {
    if (FExtension == nullptr)
        return;
    if (FShownOrdinary.size() >= kMaxWaitingHalves)
        FShownOrdinary.pop_front();
    FShownOrdinary.push_back({hash, nick, FTimers.NowMs()});
}

void TChatEngine::ReceiveMessage(const TChatDatagram& datagram, const std::string& nick) {
    const std::uint64_t hash = OrdinaryDatagramHash(datagram);
    auto twin = std::find_if(FWaiting.begin(), FWaiting.end(), [&](const TWaitingHalf& half) {
        return half.Extension && half.Hash == hash && half.Nick == nick;
    });
    if (twin != FWaiting.end()) {
        const bool shown = twin->Shown;
        const std::u16string text = Utf8ToUtf16(twin->Extension->Text);
        FWaiting.erase(twin);
        if (!shown)
            ShowMessage(datagram, nick, &text);
        return;
    }
    if (FExtension != nullptr && FKnownOurs.count(nick) != 0) {
        if (FWaiting.size() >= kMaxWaitingHalves)
            ReleaseDueHalves(true);
        FWaiting.push_back({hash, nick, FTimers.NowMs(), datagram, std::nullopt, false});
        return;
    }
    ShowMessage(datagram, nick, nullptr);
    RememberShownOrdinary(hash, nick);
}

void TChatEngine::PairExtensionText(const std::string& nick, const TExtensionText& text) {
    auto twin = std::find_if(FWaiting.begin(), FWaiting.end(), [&](const TWaitingHalf& half) {
        return half.Ordinary && half.Hash == text.OrdinaryHash && half.Nick == nick;
    });
    if (twin != FWaiting.end()) {
        const TChatDatagram ordinary = *twin->Ordinary;
        FWaiting.erase(twin);
        const std::u16string unicode = Utf8ToUtf16(text.Text);
        ShowMessage(ordinary, nick, &unicode);
        return;
    }
    if (std::any_of(FShownOrdinary.begin(), FShownOrdinary.end(), [&](const TShownOrdinary& shown) {
            return shown.Hash == text.OrdinaryHash && shown.Nick == nick;
        }))
        return; // its ordinary twin came first, from a sender not known as ours yet
    if (FWaiting.size() >= kMaxWaitingHalves)
        ReleaseDueHalves(true);
    FWaiting.push_back({text.OrdinaryHash, nick, FTimers.NowMs(), std::nullopt, text, false});
}

void TChatEngine::ShowMessage(const TChatDatagram& datagram, const std::string& nick,
                              const std::u16string* unicode) {
    if (FChatState == csReady)
        if (const TContact* sender = FContacts.Find(nick); sender != nullptr && sender->Ignored)
            return;
    if (datagram.Kind() == mkConference)
        HandleConference(datagram, nick, unicode);
    else
        HandlePrivate(datagram, nick, unicode);
}

void TChatEngine::ReleaseDueHalves(bool oldest) {
    const long long now = FTimers.NowMs();
    while (!FShownOrdinary.empty() && now - FShownOrdinary.front().AtMs > kClaimMs)
        FShownOrdinary.pop_front();
    // In arrival order, so that what waited shows in the order it came; "oldest" makes room for one more.
    for (auto half = FWaiting.begin(); half != FWaiting.end();) {
        const bool first = half == FWaiting.begin();
        const long long waited = now - half->SinceMs;
        if (half->Shown) {
            if (waited <= kClaimMs && !(oldest && first)) {
                ++half;
                continue;
            }
            half = FWaiting.erase(half);
            oldest = false;
            continue;
        }
        if (waited < kPairWaitMs && !(oldest && first)) {
            ++half;
            continue;
        }
        if (half->Ordinary) {
            const TChatDatagram ordinary = *half->Ordinary;
            const std::string nick = half->Nick;
            const std::uint64_t hash = half->Hash;
            FWaiting.erase(half);
            ShowMessage(ordinary, nick, nullptr); // the text on the extension port was lost
            RememberShownOrdinary(hash, nick);
            half = FWaiting.begin();
            oldest = false;
            continue;
        }
        // The ordinary datagram was lost: the extension text says all that a line needs.
        const TExtensionText text = *half->Extension;
        const std::string nick = half->Nick;
        if (oldest && first) {
            FWaiting.erase(half); // room is wanted now: its claim on a late twin goes with it
        } else {
            half->Shown = true;
            half->SinceMs = now;
        }
        TChatDatagram standIn;
        standIn.SetKind(text.OrdinaryKind);
        standIn.SetNick(nick, FCodePage.Codec());
        standIn.SetColor(text.Color);
        standIn.SetRecipient(FCodePage.ToAnsi(Utf8ToUtf16(text.Recipient)), FCodePage.Codec());
        const std::u16string unicode = Utf8ToUtf16(text.Text);
        ShowMessage(standIn, nick, &unicode);
        half = FWaiting.begin();
        oldest = false;
    }
}

} // namespace murmex
