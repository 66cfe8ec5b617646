// The send paths of the chat engine: from the message editor through the flood controls onto the wire.
#include "net/ChatEngine.h"

#include "lang/TextIds.h"
#include "net/RecipientPrefix.h"
#include "net/TextPieces.h"
#include "persist/HistoryLog.h"
#include "platform/CodePageInUse.h"

namespace murmex {

bool TChatEngine::CanSendMessages() const {
    return FChatState == csReady || FChatState == csInterrogating;
}

void TChatEngine::SendConference() {
    if (FEditor == nullptr || !CanSendMessages() || FConferenceFlood.IsWaiting())
        return;
    const std::u16string text = FEditor->Text();
    if (TrimText(text).empty())
        return;
    FConferenceFlood.Send(text);
    FEditor->SetText(std::u16string());
    CallHook(Hooks.UpdateEditCommands);
}

void TChatEngine::SendPrivate() {
    if (FEditor == nullptr || !CanSendMessages() || FPrivateFlood.IsWaiting())
        return;
    const std::u16string text = FEditor->Text();
    if (BodyOf(text).empty())
        return;
    const std::u16string recipient = RecipientOf(text);
    if (!recipient.empty() && FContacts.Find(FCodePage.ToAnsi(recipient)) != nullptr) {
        FPrivateFlood.Send(text);
        const std::u16string prefix = recipient + u": ";
        FEditor->SetText(prefix);
        FEditor->SetCaretPosition(static_cast<int>(prefix.size()));
        CallHook(Hooks.UpdateEditCommands);
        return;
    }
    CallHook(Hooks.PrivateHint, Text(kTextSelectRecipient));
}

TChatDatagram TChatEngine::MessageHeader(TMessageKind kind) const {
    TChatDatagram datagram;
    datagram.SetKind(kind);
    datagram.SetNick(FCodePage.ToAnsi(UserName()), FCodePage.Codec());
    datagram.SetGender(static_cast<std::uint8_t>(UserGender()));
    if (FEditor != nullptr) {
        datagram.SetColor(FEditor->FontColor());
        datagram.SetFontName(FCodePage.ToAnsi(FEditor->FontName()), FCodePage.Codec());
        datagram.SetBold(FEditor->FontBold());
        datagram.SetItalic(FEditor->FontItalic());
    }
    return datagram;
}

void TChatEngine::SendPiece(TChatDatagram& datagram, const std::string& piece, bool pauseAfter) {
    PutText(piece, datagram, FCodePage.Codec());
    int error = 0;
    if (!FTransport.SendDatagram(datagram, error))
        ReportSendError(error);
    // Timers and the window run during the pause, the receive loop included.
    if (pauseAfter)
        FTimers.PauseWithEvents(kChunkDelayMs);
}

void TChatEngine::TransmitConference(TFloodControl&, const std::u16string& text) {
    if (!CanSendMessages())
        return;
    TChatDatagram datagram = MessageHeader(mkConference);
    const std::u16string trimmed = TrimText(text);
    const auto pieces = SplitConferenceText(trimmed, FCodePage.Codec());
    // A long text pauses after every piece, the last included; a short one goes at once. In a double-byte
    // code page a short text may still need two pieces, and they keep the same pace.
    const bool paced = trimmed.size() > kPieceChars || pieces.size() > 1;
    for (const auto& piece : pieces)
        SendPiece(datagram, piece, paced);
    if (pieces.empty()) // only a caller other than SendConference hands over blanks: one empty datagram
        SendPiece(datagram, std::string(), false);
    CallHook(Hooks.FocusEditor);
}

void TChatEngine::TransmitPrivate(TFloodControl&, const std::u16string& text) {
    if (!CanSendMessages())
        return;
    TChatDatagram datagram = MessageHeader(mkPrivate);
    datagram.SetRecipient(FCodePage.ToAnsi(RecipientOf(text)), FCodePage.Codec());
    const std::string body = FCodePage.ToAnsi(BodyOf(text));

    TChatLine echo;
    echo.Console = TConsole::Private;
    echo.Color = datagram.Color();
    echo.Nick = UserName();
    echo.Recipient = FCodePage.FromAnsi(datagram.Recipient());
    echo.Text = FCodePage.FromAnsi(body);
    echo.IsPrivate = true;
    echo.IsOwn = true;
    CallHook(Hooks.AddChatLine, echo);
    FHistory.LogMessage(FCodePage.ToAnsi(UserName()), FCodePage.ToAnsi(Text(kTextPrivateMark) + u" " + text));

    const auto pieces = SplitPrivateText(body, FCodePage.Codec());
    const bool paced = body.size() > kPieceBytes;
    for (const auto& piece : pieces)
        SendPiece(datagram, piece, paced);
    if (pieces.empty())
        SendPiece(datagram, std::string(), false);
    CallHook(Hooks.FocusEditor);
}

} // namespace murmex
