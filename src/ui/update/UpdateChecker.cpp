#include "ui/update/UpdateChecker.h"

#include "ui/dialogs/DialogHelpers.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace murmex {

namespace {

constexpr int kMaxRedirects = 5;

// The system's proxy settings for this manager alone, as a preconfigured Internet session would use them.
class TSystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

// An error page is a reply like any other; only a failure below HTTP, where no status came back, means
// the server was not reached or the reply could not be read.
bool IsServerAnswer(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return true;
    const bool httpError =
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        error == QNetworkReply::ProtocolInvalidOperationError ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return httpError && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace

QString DefaultUpdateServer() {
    return QStringLiteral(MURMEX_UPDATE_SERVER);
}

TUpdateChecker::TUpdateChecker(TTextLookup text, TVersionNumbers ownVersion, TUpdateCheckOptions options,
                               QObject* parent)
    : QObject(parent), FText(std::move(text)), FOwnVersion(ownVersion), FOptions(std::move(options)),
      FNetwork(new QNetworkAccessManager(this)) {
    FNetwork->setProxyFactory(new TSystemProxyFactory);
    FPause.setSingleShot(true);
    FReplyLimit.setSingleShot(true);
    connect(&FPause, &QTimer::timeout, this, &TUpdateChecker::PauseElapsed);
    connect(&FReplyLimit, &QTimer::timeout, this, &TUpdateChecker::FailToConnect);
}

TUpdateChecker::~TUpdateChecker() {
    DropReply();
}

TUpdateTexts TUpdateChecker::Texts() const {
    return TUpdateTexts(FText, FormatVersion(FOwnVersion.Major, FOwnVersion.Minor, FOwnVersion.Build),
                        FOptions.ServerRoot.toStdU16String());
}

void TUpdateChecker::Show(const std::u16string& text) {
    emit StatusChanged(QString::fromStdU16String(text));
}

void TUpdateChecker::Start() {
    Abandon();
    FData.clear();
    FGettingShown = false;
    FStep = stStartPause;
    Show(Texts().Started());
    FPause.start(FOptions.StartPauseMs);
}

void TUpdateChecker::Abandon() {
    FPause.stop();
    FReplyLimit.stop();
    DropReply();
    FStep = stIdle;
}

void TUpdateChecker::PauseElapsed() {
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
    QNetworkRequest request(QUrl(FOptions.ServerRoot + QStringLiteral("version.shtml")));
    const std::string version = FormatVersion(FOwnVersion.Major, FOwnVersion.Minor, FOwnVersion.Build);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArray("Murmex Chat ") + QByteArray::fromStdString(version));
    // Redirects are followed at most five times, never from https down to http; Qt follows only web
    // addresses, and Redirected drops any other should one come through.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    FReply = FNetwork->get(request);
    // Qt buffers no more than what is read, so a huge reply is never held in memory.
    FReply->setReadBufferSize(kUpdateInfoLimit);
    connect(FReply, &QNetworkReply::redirected, this, &TUpdateChecker::Redirected);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &TUpdateChecker::ShowGetting);
    connect(FReply, &QNetworkReply::readyRead, this, &TUpdateChecker::ReadSome);
    connect(FReply, &QNetworkReply::finished, this, &TUpdateChecker::RequestFinished);
    FReplyLimit.start(FOptions.ReplyLimitMs);
}

void TUpdateChecker::Redirected(const QUrl& target) {
    if (!IsWebScheme(target))
        FailToConnect();
}

void TUpdateChecker::ShowGetting() {
    if (FGettingShown || !FReply)
        return;
    // A redirect's headers come first; the message waits for the answer that is read.
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400 && FReply->hasRawHeader("Location"))
        return;
    FGettingShown = true;
    Show(Texts().Getting());
}

void TUpdateChecker::ReadSome() {
    if (!FReply)
        return;
    ShowGetting();
    FData += FReply->read(static_cast<qint64>(kUpdateInfoLimit) - FData.size());
    if (FData.size() >= static_cast<qsizetype>(kUpdateInfoLimit))
        Conclude();
}

void TUpdateChecker::RequestFinished() {
    if (!FReply)
        return;
    if (!IsServerAnswer(*FReply)) {
        FailToConnect();
        return;
    }
    ShowGetting();
    FData += FReply->read(static_cast<qint64>(kUpdateInfoLimit) - FData.size());
    Conclude();
}

void TUpdateChecker::Conclude() {
    DropReply();
    FReplyLimit.stop();
    const TUpdateResult result =
        JudgeUpdateReply(std::string_view(FData.constData(), FData.size()), FOwnVersion);
    const std::u16string message = Texts().Result(result);
    if (!message.empty())
        Show(message);
    // The address is 8-bit text and goes to the browser unchanged.
    End(QString::fromLatin1(result.DownloadUrl));
}

void TUpdateChecker::FailToConnect() {
    DropReply();
    FReplyLimit.stop();
    Show(Texts().ConnectError());
    End(QString());
}

void TUpdateChecker::End(const QString& downloadUrl) {
    FStep = stIdle;
    emit Finished(downloadUrl);
}

void TUpdateChecker::DropReply() {
    if (!FReply)
        return;
    QNetworkReply* reply = FReply;
    FReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

} // namespace murmex
