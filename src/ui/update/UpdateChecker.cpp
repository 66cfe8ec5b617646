/*
 * Runs a check as a chain of event-loop steps, with FStep recording how far it has come. Start
 * shows a message and arms FPause, whose two timeouts lead through a test of the address to
 * SendRequest; from then on THttpGet's signals and FReplyLimit drive it. A good answer ends in
 * Conclude, a bad status in Answered and the rest in FailToConnect, and these three report through
 * End. Abandon leaves the chain without a signal.
 */
#include "ui/update/UpdateChecker.h"

#include "ui/dialogs/DialogHelpers.h"
#include "ui/update/HttpGet.h"

#include <QUrl>

namespace murmex {

QString DefaultUpdateServer() {
    return QStringLiteral(MURMEX_UPDATE_SERVER);
}

TUpdateChecker::TUpdateChecker(TTextLookup text, TVersionNumbers ownVersion, TUpdateCheckOptions options,
                               QObject* parent)
    : QObject(parent), FText(std::move(text)), FOwnVersion(ownVersion), FOptions(std::move(options)),
      FGet(new THttpGet(
          QByteArray("Murmex Chat ") +
              QByteArray::fromStdString(FormatVersion(ownVersion.Major, ownVersion.Minor, ownVersion.Build)),
          kUpdateInfoLimit, this)) {
    FPause.setSingleShot(true);
    FReplyLimit.setSingleShot(true);
    connect(&FPause, &QTimer::timeout, this, &TUpdateChecker::PauseElapsed);
    connect(&FReplyLimit, &QTimer::timeout, this, &TUpdateChecker::FailToConnect);
    connect(FGet, &THttpGet::Answered, this, &TUpdateChecker::Answered);
    connect(FGet, &THttpGet::BodyRead, this, &TUpdateChecker::Conclude);
    connect(FGet, &THttpGet::Failed, this, &TUpdateChecker::FailToConnect);
}

TUpdateChecker::~TUpdateChecker() = default;

TUpdateTexts TUpdateChecker::Texts() const {
    return TUpdateTexts(FText, FormatVersion(FOwnVersion.Major, FOwnVersion.Minor, FOwnVersion.Build),
                        FOptions.ServerRoot.toStdU16String());
}

void TUpdateChecker::Show(const std::u16string& text) {
    emit StatusChanged(QString::fromStdU16String(text));
}

void TUpdateChecker::Start() {
    Abandon();
    FStep = stStartPause;
    Show(Texts().Started());
    FPause.start(FOptions.StartPauseMs);
}

void TUpdateChecker::Abandon() {
    FPause.stop();
    FReplyLimit.stop();
    FGet->Abort();
    FStep = stIdle;
}

void TUpdateChecker::PauseElapsed() {
    // FPause serves both pauses, so FStep tells which one has run out. With the default options
    // the request leaves after 2000 + 200 ms.
    if (FStep == stStartPause) {
        // No session can be had for an address that is not a web address.
        const QUrl root(FOptions.ServerRoot, QUrl::StrictMode);
        if (!root.isValid() || !IsWebScheme(root) || root.host().isEmpty()) {
            FailToConnect();
            return;
        }
        FStep = stConnectPause;
        Show(Texts().Connecting());
        FPause.start(FOptions.ConnectPauseMs);
    } else if (FStep == stConnectPause) {
        SendRequest();
    }
}

void TUpdateChecker::SendRequest() {
    FStep = stRequest;
    FGet->Start(QUrl(FOptions.ServerRoot + QStringLiteral("version.shtml")));
    // The limit covers the whole exchange, redirects and body included, because Answered does not
    // restart it for a status of 200.
    FReplyLimit.start(FOptions.ReplyLimitMs);
}

void TUpdateChecker::Answered(int status, const QByteArray& reason) {
    Show(Texts().Getting());
    // An error page says nothing about versions, however it reads.
    if (status != 200) {
        // THttpGet looks at its own step after emitting Answered, so aborting here keeps the body
        // unread and Conclude from running.
        FGet->Abort();
        FReplyLimit.stop();
        Show(Texts().ServerError(status, reason.toStdString()));
        End(QString());
    }
}

void TUpdateChecker::Conclude(const QByteArray& reply) {
    FReplyLimit.stop();
    const TUpdateResult result = JudgeUpdateReply(
        std::string_view(reply.constData(), static_cast<std::size_t>(reply.size())), FOwnVersion);
    const std::u16string message = Texts().Result(result);
    // Without a text for the result, the previous message stays.
    if (!message.empty())
        Show(message);
    // The address is 8-bit text and goes to the browser unchanged.
    End(QString::fromLatin1(result.DownloadUrl));
}

void TUpdateChecker::FailToConnect() {
    // After a timeout the request is still alive; left running, it could report once more after
    // Finished.
    FGet->Abort();
    FReplyLimit.stop();
    Show(Texts().ConnectError());
    End(QString());
}

void TUpdateChecker::End(const QString& downloadUrl) {
    // Idle before the signal, so a receiver sees IsRunning() as false and may call Start.
    FStep = stIdle;
    emit Finished(downloadUrl);
}

} // namespace murmex
