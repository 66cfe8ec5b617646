/*
 * Answers HTTP or HTTPS requests on the loopback address with the bytes a handler picks by path,
 * so that a test can script a server. The constructor builds a plain or a TLS server on a free
 * port; Accept then watches a connection until a whole request head is in, records it in Requests,
 * asks the handler and emits RequestReceived. It all runs from Qt signals, so nothing is answered
 * until the owner's thread runs its event loop. HttpAnswer and Redirect build the bytes for
 * handlers.
 */
#include "LocalHttpServer.h"

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

namespace murmex::test {

namespace {

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(MURMEX_TEST_DATA "/tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TLocalHttpServer::TLocalHttpServer(THandler handler, bool tls) : FHandler(std::move(handler)), FTls(tls) {
    if (tls) {
        auto* server = new QSslServer;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(Certificate());
        configuration.setPrivateKey(QSslKey(Fixture("localhost.key"), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        FServer.reset(server);
    } else {
        FServer = std::make_unique<QTcpServer>();
    }
    // newConnection would come too early over TLS: this signal waits until the connection is in
    // the pending queue, after the handshake.
    connect(FServer.get(), &QTcpServer::pendingConnectionAvailable, this, &TLocalHttpServer::Accept);
    FServer->listen(QHostAddress::LocalHost, 0);
}

QString TLocalHttpServer::Root() const {
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(FTls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(FServer->serverPort());
}

QSslCertificate TLocalHttpServer::Certificate() {
    return QSslCertificate(Fixture("localhost.crt"));
}

void TLocalHttpServer::Accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, this, &TLocalHttpServer::ClientGone);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Peeking leaves a partial head in the socket, so the next readyRead sees it again
            // from its start.
            const QByteArray head = socket->peek(64 * 1024);
            if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            socket->readAll();
            Requests << head.left(head.indexOf("\r\n\r\n"));
            const QByteArray path = head.split(' ').value(1);
            const QByteArray answer = FHandler(path);
            emit RequestReceived();
            if (answer.isEmpty())
                return;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}

QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& extraHeaders,
                      qsizetype contentLength) {
    // A contentLength beyond the body, such as 5000 for 6 bytes, makes the close look like a reply
    // cut short.
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/html\r\n" +
           extraHeaders +
           "Content-Length: " + QByteArray::number(contentLength < 0 ? body.size() : contentLength) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray Redirect(const QByteArray& location) {
    return HttpAnswer(301, "moved", "Location: " + location + "\r\n");
}

} // namespace murmex::test
