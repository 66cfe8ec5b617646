#include "ui/update/HttpGet.h"

#include "net/ChunkedBody.h"
#include "net/HttpHead.h"
#include "ui/dialogs/DialogHelpers.h"

#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>

namespace murmex {

namespace {

constexpr int kMaxRedirects = 5;
// What the socket buffers and what one read takes: a server sending without end fills no more.
constexpr qint64 kReadPiece = 64 * 1024;

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The Host field: the host, in brackets when it is an IPv6 address, and a port that is not the scheme's.
QByteArray HostField(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int standard = url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    if (url.port(standard) != standard)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

THttpGet::THttpGet(QByteArray userAgent, std::size_t bodyLimit, QObject* parent)
    : QObject(parent), FUserAgent(std::move(userAgent)), FBodyLimit(bodyLimit) {}

THttpGet::~THttpGet() {
    DropSocket();
}

void THttpGet::Start(const QUrl& url) {
    Abort();
    FUrl = url;
    FRedirects = 0;
    Connect();
}

void THttpGet::Abort() {
    FStep = stIdle;
    DropSocket();
}

void THttpGet::Connect() {
    DropSocket();
    FHead.clear();
    FBody.clear();
    FChunks.reset();
    FBodyLeft.reset();
    FStep = stConnecting;
    if (!FUrl.isValid() || !IsWebScheme(FUrl) || FUrl.host().isEmpty()) {
        // Reported from the event loop, as every other outcome is, never from inside Start.
        QTimer::singleShot(0, this, [this, url = FUrl] {
            if (FStep == stConnecting && !FSocket && FUrl == url)
                Fail();
        });
        return;
    }
    const bool secure = FUrl.scheme().toLower() == QLatin1String("https");
    QNetworkProxy proxy = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(FUrl)).value(0);
    // An HTTP proxy is asked for a plain address in full; an encrypted one goes through it as a tunnel.
    const bool httpProxy =
        proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
    FAbsoluteTarget = httpProxy && !secure;
    QString host = FUrl.host();
    quint16 port = static_cast<quint16>(FUrl.port(secure ? 443 : 80));
    if (FAbsoluteTarget) {
        host = proxy.hostName();
        port = proxy.port();
        proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    } else if (httpProxy) {
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, proxy.hostName(), proxy.port(), proxy.user(),
                              proxy.password());
    } else if (proxy.type() != QNetworkProxy::Socks5Proxy) {
        proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    }

    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    FSocket = socket;
    socket->setProxy(proxy);
    socket->setReadBufferSize(kReadPiece);
    connect(socket, &QTcpSocket::readyRead, this, &THttpGet::ReadSome);
    connect(socket, &QTcpSocket::disconnected, this, &THttpGet::Closed);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A server that closes is read to the end first.
        if (error != QAbstractSocket::RemoteHostClosedError)
            Fail();
    });
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        connect(tls, &QSslSocket::encrypted, this, &THttpGet::SendRequest);
        tls->connectToHostEncrypted(host, port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &THttpGet::SendRequest);
        socket->connectToHost(host, port);
    }
}

void THttpGet::SendRequest() {
    if (FStep != stConnecting)
        return;
    FStep = stHead;
    QByteArray target;
    if (FAbsoluteTarget) {
        target = FUrl.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    } else {
        target = FUrl.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (FUrl.hasQuery())
            target += '?' + FUrl.query(QUrl::FullyEncoded).toLatin1();
    }
    FSocket->write("GET " + target + " HTTP/1.1\r\nHost: " + HostField(FUrl) +
                   "\r\nUser-Agent: " + FUserAgent + "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
}

void THttpGet::ReadSome() {
    while (FSocket && (FStep == stHead || FStep == stBody)) {
        if (FStep == stHead) {
            // One byte past the bound tells a head that is too large.
            const qint64 room = static_cast<qint64>(kHttpHeadLimit) + 1 - FHead.size();
            const QByteArray bytes = FSocket->read(std::max<qint64>(room, 1));
            if (bytes.isEmpty())
                return;
            FHead += bytes;
            if (!ReadHead())
                return;
        } else {
            const QByteArray bytes = FSocket->read(kReadPiece);
            if (bytes.isEmpty())
                return;
            ReadBody(bytes);
        }
    }
}

// Takes the head once it has come whole; false when there is nothing more to do for now.
bool THttpGet::ReadHead() {
    const THttpHead head = ParseHttpHead(std::string_view(FHead.constData(), FHead.size()));
    if (head.State == hhIncomplete)
        return true;
    if (head.State != hhComplete) {
        Fail();
        return false;
    }
    // An interim answer ("100 Continue") comes before the real one.
    if (head.Status >= 100 && head.Status < 200 && head.Status != 101) {
        FHead.remove(0, static_cast<qsizetype>(head.Size));
        return FHead.isEmpty() || ReadHead();
    }
    if (IsRedirect(head.Status) && !head.Location.empty()) {
        const QUrl target = FUrl.resolved(QUrl(QString::fromLatin1(head.Location)));
        const bool downgrade = FUrl.scheme().toLower() == QLatin1String("https") &&
                               target.scheme().toLower() != QLatin1String("https");
        if (++FRedirects > kMaxRedirects || !IsWebScheme(target) || downgrade) {
            Fail();
            return false;
        }
        FUrl = target;
        Connect();
        return false;
    }
    const QByteArray rest = FHead.mid(static_cast<qsizetype>(head.Size));
    FHead.clear();
    FStep = stBody;
    if (head.Status == 204 || head.Status == 304)
        FBodyLeft = 0; // these never have a body, whatever the head says
    else if (head.Chunked)
        FChunks = std::make_unique<TChunkedBody>();
    else if (head.ContentLength)
        FBodyLeft = head.ContentLength;
    emit Answered(head.Status, QByteArray::fromStdString(head.Reason));
    if (FStep != stBody)
        return false; // abandoned on the answer
    if (!rest.isEmpty() || FBodyLeft == std::uint64_t{0})
        ReadBody(rest);
    return FStep == stBody;
}

void THttpGet::ReadBody(const QByteArray& bytes) {
    const std::string_view piece(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (FChunks) {
        if (!FChunks->Feed(piece, FBody)) {
            Fail();
            return;
        }
    } else if (FBodyLeft) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(*FBodyLeft, piece.size()));
        FBody.append(piece.substr(0, take));
        *FBodyLeft -= take;
    } else {
        FBody.append(piece);
    }
    if (FBody.size() >= FBodyLimit || (FChunks && FChunks->Ended()) || FBodyLeft == std::uint64_t{0})
        Finish();
}

void THttpGet::Closed() {
    QTcpSocket* closed = FSocket;
    ReadSome();
    // What was read may have ended the request or sent it on to a redirect's address.
    if (FSocket != closed || FStep == stIdle)
        return;
    // Only a body without a length or chunks ends with the connection.
    if (FStep == stBody && !FChunks && !FBodyLeft)
        Finish();
    else
        Fail();
}

void THttpGet::Fail() {
    if (FStep == stIdle)
        return;
    FStep = stIdle;
    DropSocket();
    emit Failed();
}

void THttpGet::Finish() {
    FStep = stIdle;
    DropSocket();
    FBody.resize(std::min(FBody.size(), FBodyLimit));
    emit BodyRead(QByteArray::fromStdString(FBody));
}

void THttpGet::DropSocket() {
    if (!FSocket)
        return;
    QTcpSocket* socket = FSocket;
    FSocket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace murmex
