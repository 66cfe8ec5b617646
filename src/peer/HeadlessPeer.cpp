/*
 * Runs a chat session without a window: text commands go in through Execute, and what the session
 * has to tell comes out as JSON objects through Report. The constructor loads the settings, lays
 * the given options over them and binds the contact view, the editor and the hooks; Start then
 * begins the session. Commands act on the engine or on the file transfers, and later events come
 * back through the hooks. A nick dialog is a nested run of the event loop that a later Execute
 * call ends. Leave stops the session and sets FFinished, which ends such a wait too.
 */
#include "peer/HeadlessPeer.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "peer/JsonLine.h"
#include "persist/ProcessValues.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"

#include <ctime>
#include <utility>

namespace murmex {
namespace {

const char* ConsoleName(TConsole console) {
    return console == TConsole::Private ? "private" : "conference";
}

// Called while FSession is still being constructed, so it works from a temporary TProcessValues
// and touches no member.
std::string DataFolder() {
    TProcessValues globals;
    SetUpExeFolder(globals);
    return globals.ExeFolder;
}

// Cuts at the first blank and keeps the rest as it is: "say  hi" with two blanks gives "say" and "
// hi". A line that begins with a blank gives an empty command, which Execute ignores.
std::pair<std::string, std::string> SplitCommand(const std::string& line) {
    std::string text = line;
    // Takes off every CR and LF at the end, so input with either kind of line end gives the same
    // command.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    auto space = text.find(' ');
    if (space == std::string::npos)
        return {text, ""};
    return {text.substr(0, space), text.substr(space + 1)};
}

// The reasons as the JSON lines name them.
std::string FailureName(TTransferFailure reason) {
    // There is no default label, so a compiler that checks enum switches can point out a reason
    // added later without a name here. A value outside the enum falls through to "unknown".
    switch (reason) {
    case TTransferFailure::None:
        return "none";
    case TTransferFailure::NotOurs:
        return "not_ours";
    case TTransferFailure::UnknownContact:
        return "unknown_contact";
    case TTransferFailure::Unreadable:
        return "unreadable";
    case TTransferFailure::TooManyFiles:
        return "too_many_files";
    case TTransferFailure::NeedsConfirmation:
        return "needs_confirmation";
    case TTransferFailure::FolderUnusable:
        return "folder_unusable";
    case TTransferFailure::WriteFailed:
        return "write_failed";
    case TTransferFailure::ConnectFailed:
        return "connect_failed";
    case TTransferFailure::Refused:
        return "refused";
    case TTransferFailure::ConnectionLost:
        return "connection_lost";
    case TTransferFailure::SizeMismatch:
        return "size_mismatch";
    case TTransferFailure::HashMismatch:
        return "hash_mismatch";
    case TTransferFailure::Stalled:
        return "stalled";
    case TTransferFailure::PeerCancelled:
        return "peer_cancelled";
    case TTransferFailure::SessionEnded:
        return "session_ended";
    }
    return "unknown";
}

// The state is asked first, because a declined, cancelled or expired transfer is named by how it
// ended, whatever the reason says. The reason counts for the remaining states.
std::string EndName(const TTransferInfo& info, TTransferFailure reason) {
    switch (info.State) {
    case TTransferState::Declined:
        return "declined";
    case TTransferState::Cancelled:
        return "cancelled";
    case TTransferState::Expired:
        return "expired";
    default:
        return FailureName(reason);
    }
}

std::optional<TTransferId> ParseId(const std::string& text) {
    // Nineteen digits make at most 9999999999999999999, which is below 2^64
    // (18446744073709551616), so stoull cannot overflow and throw. The digit test also keeps out
    // the signs and leading blanks that stoull would accept.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

// The match is exact, case included: "female" and "1" both give gnFemale, while "Female" gives
// none.
std::optional<int> ParseGender(const std::string& text) {
    if (text == "male" || text == "0")
        return gnMale;
    if (text == "female" || text == "1")
        return gnFemale;
    if (text == "undefined" || text == "2")
        return gnUndefined;
    return std::nullopt;
}

} // namespace

// FEngine refers to what FSession.Engine() gives, so FSession must be declared before FEngine in
// the class: members are initialised in the order of their declaration, not in the order written
// here.
THeadlessPeer::THeadlessPeer(TPollLoop& loop, const TPeerOptions& options, TWriter writer)
    : FLoop(loop), FWriter(std::move(writer)), FSession(loop, loop, DataFolder(), SettingsFilePath()),
      FEngine(FSession.Engine()) {
    // An option that holds no value leaves its setting as it is. The lambda refers to the caller's
    // options, so it must not be kept for use after this constructor.
    FSession.Load([&options](TSettings& settings) {
        if (options.Nick)
            settings.Nick.UserName.Set(*options.Nick);
        if (options.Gender)
            settings.Nick.UserGender.Set(*options.Gender);
        if (options.BroadcastIp)
            settings.Network.BroadcastIp.Set(*options.BroadcastIp);
        if (options.UdpPort)
            settings.Network.UdpPort.Set(*options.UdpPort);
        if (options.ExtPort)
            settings.Network.ExtPort.Set(*options.ExtPort);
        if (options.Downloads)
            settings.Transfers.DownloadFolder.Set(*options.Downloads);
    });
    // The view, the editor and the hooks are all in place before Start can run, so the first
    // events of the session already have somewhere to go.
    FEngine.Contacts().BindView(this);
    FEngine.SetEditor(&FEditor);
    BindHooks();
    BindTransferHooks();
}

THeadlessPeer::~THeadlessPeer() {
    // The session stops while this object can still take its callbacks. Then the view is unbound,
    // so the contacts hold no pointer to it while the members are destroyed. After an earlier quit
    // or end of input, Leave does nothing here.
    Leave();
    FEngine.Contacts().BindView(nullptr);
}

// Each hook turns one callback of the engine into one JSON object. The hooks capture this, so none
// of them may be called once the object is gone.
void THeadlessPeer::BindHooks() {
    TChatHooks& hooks = FEngine.Hooks;
    hooks.AddChatLine = [this](const TChatLine& line) {
        Report(JsonObject({{"event", std::string("line")},
                           {"console", std::string(ConsoleName(line.Console))},
                           {"kind", std::string("chat")},
                           {"nick", line.Nick},
                           {"recipient", line.Recipient},
                           {"text", line.Text},
                           {"own", line.IsOwn},
                           {"color", static_cast<long long>(line.Color)}}));
    };
    hooks.AddNoticeLine = [this](TConsole console, bool, const std::u16string& text) {
        Report(JsonObject({{"event", std::string("line")},
                           {"console", std::string(ConsoleName(console))},
                           {"kind", std::string("notice")},
                           {"text", text}}));
    };
    // The code is sent twice: worked into the readable text, and as a number of its own, so a
    // script need not parse a text that depends on the language.
    hooks.AddErrorLine = [this](TConsole console, const std::u16string& message, int code, bool) {
        Report(JsonObject({{"event", std::string("line")},
                           {"console", std::string(ConsoleName(console))},
                           {"kind", std::string("error")},
                           {"text", NetworkErrorText(Text(kTextNetworkError), message, code)},
                           {"code", static_cast<long long>(code)}}));
    };
    hooks.SetChatState = [this](TChatState state) { ReportState(state); };
    hooks.ShowWarning = [this](const std::u16string& text) {
        Report(JsonObject({{"event", std::string("warning")}, {"text", text}}));
    };
    hooks.NetworkSelfTestFailed = [this](const std::u16string& line, const std::u16string& advice) {
        Report(JsonObject({{"event", std::string("warning")},
                           {"kind", std::string("self_test")},
                           {"text", line},
                           {"advice", advice}}));
    };
    hooks.NetworkChanged = [this] {
        const TUdpTransport& net = FSession.Transport();
        Report(JsonObject(
            {{"event", std::string("network")}, {"ip", net.LocalIP()}, {"host", net.LocalHostName()}}));
    };
    hooks.PrivateHint = [this](const std::u16string& text) {
        Report(JsonObject({{"event", std::string("hint")}, {"text", text}}));
    };
    hooks.ShowNickDialog = [this](bool shortForm) { ShowNickDialog(shortForm); };
}

void THeadlessPeer::Start() {
    TStartPolicy policy;
    // A peer without a nick has to be given one, as the window's first start asks for it.
    policy.AskForNick = FSession.Settings().Nick.UserName().empty();
    policy.LogStartFirst = true;
    // The "started" event comes from this callback and not after Start returns. The buffer size is
    // asked of the open socket; a closed one would give 0.
    policy.OnReceiving = [this] {
        const TUdpTransport& net = FSession.Transport();
        Report(JsonObject({{"event", std::string("started")},
                           {"nick", FSession.Settings().Nick.UserName()},
                           {"ip", net.LocalIP()},
                           {"host", net.LocalHostName()},
                           {"receive_buffer", static_cast<long long>(net.ReceiveBufferBytes())}}));
    };
    FSession.Start(std::move(policy));
}

// The window's nick dialog is modal with the event loop running; here the "dialog" waits, with the loop
// running, for a nick or gender command (or the end of the input).
void THeadlessPeer::ShowNickDialog(bool shortForm) {
    // Here ChangeUser, called from Execute, has led back into this object with the answer already
    // waiting. The exchange empties FPendingAnswer before the answer runs, so a further dialog in
    // the same change waits for a command of its own. No nick_dialog event is reported on this
    // path.
    if (FPendingAnswer) {
        std::exchange(FPendingAnswer, nullptr)();
        return;
    }
    Report(JsonObject({{"event", std::string("nick_dialog")}, {"short", shortForm}}));
    // Both flags are set before the loop runs, since Execute reads FInDialog from within it.
    // Clearing FDialogAnswered keeps the answer to an earlier dialog from ending this one at once.
    FInDialog = true;
    FDialogAnswered = false;
    // Does not return until Execute has stored an answer or Leave has set FFinished; in the second
    // case the settings stay as they were. One nick or one gender command is enough to end the
    // wait, so a dialog takes one of the two, not both.
    FLoop.RunUntil([this] { return FDialogAnswered || FFinished; });
    FInDialog = false;
}

void THeadlessPeer::Execute(const std::string& line) {
    auto [command, argument] = SplitCommand(line);
    const std::u16string text = Utf8ToUtf16(argument);
    if (command.empty())
        return;
    if (command == "nick" || command == "gender") {
        if (!FInDialog && FEngine.ChatState() != csReady && FEngine.ChatState() != csConnecting) {
            // The window offers the change of user only then; a nick stored now would never be announced.
            Report(JsonObject({{"event", std::string("error")},
                               {"text", std::string("busy: try again when ready")},
                               {"command", line}}));
            return;
        }
        // The answer is prepared here and run later, so an unusable argument is refused before any
        // setting changes or a change of user begins.
        std::function<void()> answer;
        TNickSettings& settings = FSession.Settings().Nick;
        // An empty nick fails this test, and the next one as well because the command is not
        // gender, so it ends in Unknown.
        if (command == "nick" && !text.empty()) {
            // A longer nick is cut to NickCapacity UTF-16 units without an error.
            answer = [&settings, nick = text.substr(0, NickCapacity)] { settings.UserName.Set(nick); };
        } else if (auto gender = ParseGender(argument); command == "gender" && gender) {
            answer = [&settings, value = *gender] { settings.UserGender.Set(value); };
        } else {
            Unknown(line);
            return;
        }
        // Inside the dialog this answers it; otherwise it is the change of user, whose dialog takes it as
        // its answer at once.
        if (FInDialog) {
            // Sets the value first and the flag after it, so the nested loop in ShowNickDialog
            // finds the new setting in place when it ends.
            answer();
            FDialogAnswered = true;
        } else {
            FPendingAnswer = std::move(answer);
            FEngine.ChangeUser();
            FPendingAnswer = nullptr; // a change of user that opened no dialog takes nothing
        }
    } else if (command == "say") {
        // The engine sends what its editor holds, so the argument is put there first, in place of
        // any text left from before.
        FEditor.SetText(text);
        FEngine.SendConference();
    } else if (command == "private") {
        // The whole argument is the message; no nick is cut from its front, as send-file does.
        FEditor.SetText(text);
        FEngine.SendPrivate();
    } else if (command == "refresh") {
        FEngine.RefreshContacts();
    } else if (command == "hide") {
        // The flag is set before the announcement, so the engine already counts as hidden when it
        // tells the others. The show command keeps the same order.
        FEngine.SetHiddenByAntiboss(true);
        FEngine.AnnounceHidden();
    } else if (command == "show") {
        FEngine.SetHiddenByAntiboss(false);
        FEngine.AnnounceVisible();
    } else if (command == "ignore" || command == "unignore") {
        // The contacts hold their nicks in the session's code page, so the UTF-16 text is
        // converted before the lookup.
        if (!FEngine.Contacts().SetIgnored(FSession.CodePage().ToAnsi(text), command == "ignore"))
            Report(JsonObject(
                {{"event", std::string("error")}, {"text", std::string("no such contact")}, {"nick", text}}));
    } else if (command == "state") {
        ReportState(FEngine.ChatState());
    } else if (command == "contacts") {
        // The nicks are converted back from the code page one by one and reported in the order of
        // the contact list; an empty list still gives an event, with no nicks in it.
        std::vector<std::u16string> nicks;
        for (std::size_t i = 0; i < FEngine.Contacts().Count(); ++i)
            nicks.push_back(FSession.CodePage().FromAnsi(FEngine.Contacts().Item(i).Nick));
        Report(JsonObject({{"event", std::string("contacts")}, {"nicks", nicks}}));
    } else if (command == "send-file") {
        SendFile(line, argument);
    } else if (command == "accept" || command == "decline" || command == "cancel") {
        // An argument that is not a number gives no id, and the && below then keeps *id from being
        // read. It ends in the same error as a number that the transfers do not accept.
        const auto id = ParseId(argument);
        IFileTransfers& transfers = FSession.Transfers();
        // A script has no dialog to confirm a large file in: its accept is the confirmation.
        const bool done = id && (command == "accept"    ? transfers.Accept(*id, true)
                                 : command == "decline" ? transfers.Decline(*id)
                                                        : transfers.Cancel(*id));
        if (!done)
            Report(JsonObject({{"event", std::string("error")},
                               {"text", std::string("no such transfer waiting")},
                               {"command", line}}));
    } else if (command == "quit") {
        Leave();
    } else {
        Unknown(line);
    }
}

void THeadlessPeer::SendFile(const std::string& line, const std::string& argument) {
    const std::size_t space = argument.find(' ');
    // Both a nick and a path are needed: "Bob " has its blank at 3 and a size of 4, so 3 + 1 >= 4
    // refuses it. The cut is at the first blank, so "Bob /tmp/a b.txt" offers "/tmp/a b.txt" to
    // "Bob"; the path may hold blanks, the nick may not.
    if (space == std::string::npos || space == 0 || space + 1 >= argument.size()) {
        Unknown(line);
        return;
    }
    const std::string nick = FSession.CodePage().ToAnsi(Utf8ToUtf16(argument.substr(0, space)));
    const TOfferResult result = FSession.Transfers().Offer(nick, {argument.substr(space + 1)}, true);
    // A refused offer is reported twice over, as a text for people and as the fixed name from
    // FailureName for scripts, together with the line that asked for it.
    if (!result.Ok()) {
        Report(JsonObject({{"event", std::string("error")},
                           {"text", FSession.Transfers().ReasonText(result.Refusal)},
                           {"reason", FailureName(result.Refusal)},
                           {"command", line}}));
        return;
    }
    // Each id is looked up again after the offer, and one that is no longer found is passed over
    // without an event. The id reported here is the number that the cancel command takes.
    for (const TTransferId id : result.Ids)
        if (const auto info = FSession.Transfers().Find(id))
            Report(JsonObject({{"event", std::string("file_offered")},
                               {"id", static_cast<long long>(id)},
                               {"to", FSession.CodePage().FromAnsi(info->Nick)},
                               {"name", info->Name},
                               {"size", static_cast<long long>(info->Size)}}));
}

void THeadlessPeer::BindTransferHooks() {
    TFileTransferHooks& hooks = FSession.Transfers().Hooks;
    // The id goes out with the offer because accept and decline name the transfer by it: an offer
    // with id 12 is taken with "accept 12".
    hooks.OfferArrived = [this](const TTransferInfo& info) {
        Report(JsonObject({{"event", std::string("file_offer")},
                           {"id", static_cast<long long>(info.Id)},
                           {"from", FSession.CodePage().FromAnsi(info.Nick)},
                           {"name", info.Name},
                           {"safe_name", info.SafeName},
                           {"size", static_cast<long long>(info.Size)},
                           {"large", info.Large}}));
    };
    hooks.Progress = [this](const TTransferInfo& info) {
        Report(JsonObject({{"event", std::string("file_progress")},
                           {"id", static_cast<long long>(info.Id)},
                           {"bytes", static_cast<long long>(info.Bytes)},
                           {"size", static_cast<long long>(info.Size)}}));
    };
    hooks.Done = [this](const TTransferInfo& info, const std::string& path) {
        Report(JsonObject(
            {{"event", std::string("file_done")}, {"id", static_cast<long long>(info.Id)}, {"path", path}}));
    };
    // One lambda serves both hooks below. Expired brings no reason of its own, so None is passed,
    // and EndName takes "expired" from the transfer's state instead of "none".
    auto failed = [this](const TTransferInfo& info, TTransferFailure reason) {
        Report(JsonObject({{"event", std::string("file_failed")},
                           {"id", static_cast<long long>(info.Id)},
                           {"reason", EndName(info, reason)},
                           {"text", FSession.Transfers().ReasonText(reason)}}));
    };
    hooks.Failed = failed;
    hooks.Expired = [failed](const TTransferInfo& info) { failed(info, TTransferFailure::None); };
}

void THeadlessPeer::ReportState(TChatState state) {
    Report(JsonObject({{"event", std::string("state")}, {"state", std::string(ChatStateName(state))}}));
}

// Gets the line as it was read, not the command alone. Known commands with an unusable argument,
// such as a gender that ParseGender refuses, are reported here as well.
void THeadlessPeer::Unknown(const std::string& command) {
    Report(JsonObject(
        {{"event", std::string("error")}, {"text", std::string("unknown command")}, {"command", command}}));
}

// The end of the input counts as quit, so a nick dialog that nobody can answer any more ends too.
void THeadlessPeer::InputClosed() {
    Leave();
}

// May be called repeatedly: quit, the end of the input and the destructor all come here, and the
// Stopped test lets the later calls return without a second "left" event.
void THeadlessPeer::Leave() {
    if (FSession.Stopped())
        return;
    // Stopping comes before the report, so events raised during the stop are written ahead of
    // "left". FFinished is set last and releases a waiting ShowNickDialog.
    FSession.Stop();
    Report(JsonObject({{"event", std::string("left")}}));
    FFinished = true;
}

void THeadlessPeer::ItemAdded(const TContact& contact, int iconIndex) {
    Report(JsonObject({{"event", std::string("contact")},
                       {"action", std::string("added")},
                       {"nick", FSession.CodePage().FromAnsi(contact.Nick)},
                       {"gender", static_cast<long long>(contact.Gender)},
                       {"icon", static_cast<long long>(iconIndex)},
                       {"ours", contact.Ours()},
                       {"extension", static_cast<long long>(contact.ExtensionLevel)}}));
}

// Gets the nick alone, in the code page of the session, so the event can name the contact but say
// nothing more about it.
void THeadlessPeer::ItemRemoved(const std::string& nick) {
    Report(JsonObject({{"event", std::string("contact")},
                       {"action", std::string("removed")},
                       {"nick", FSession.CodePage().FromAnsi(nick)}}));
}

// Carries the hidden and ignored flags, which ItemAdded leaves out, so a script learns of those
// two from this event.
void THeadlessPeer::ItemIconChanged(const TContact& contact, int iconIndex) {
    Report(JsonObject({{"event", std::string("contact")},
                       {"action", std::string("icon")},
                       {"nick", FSession.CodePage().FromAnsi(contact.Nick)},
                       {"hidden", contact.Hidden},
                       {"ignored", contact.Ignored},
                       {"icon", static_cast<long long>(iconIndex)},
                       {"ours", contact.Ours()},
                       {"extension", static_cast<long long>(contact.ExtensionLevel)}}));
}

// Names no nick, because it concerns the whole list: a script that keeps its own copy has to empty
// it here.
void THeadlessPeer::Cleared() {
    Report(JsonObject({{"event", std::string("contact")}, {"action", std::string("cleared")}}));
}

} // namespace murmex
