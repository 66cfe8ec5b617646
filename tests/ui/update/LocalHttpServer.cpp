/*
 * Serves canned HTTP answers on a free local port so that client code can be tested over real
 * sockets. Each accepted socket collects bytes until the request head is complete, records the
 * head, asks the handler for the answer and then either sends it and closes or stays silent.
 * HttpAnswer and Redirect build the byte strings that handlers return. Everything runs on signals,
 * so the caller's event loop must turn for a request to be served.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace murmex::test {

TLocalHttpServer::TLocalHttpServer(THandler handler) : FHandler(std::move(handler)) {
    connect(&FServer, &QTcpServer::newConnection, this, &TLocalHttpServer::Accept);
    // Port 0 lets the system pick a free port, which Root() then reports.
    FServer.listen(QHostAddress::LocalHost, 0);
}

QString TLocalHttpServer::Root() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort());
}

void TLocalHttpServer::Accept() {
    // One newConnection signal can stand for several waiting connections, so the queue is drained
    // until it gives null.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, this, &TLocalHttpServer::ClientGone);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A head may arrive in pieces, so it is only peeked at until the blank line that ends
            // it is there; reading earlier would lose the first piece.
            const QByteArray head = socket->peek(64 * 1024);
            if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            // Marks the socket so that later bytes on it, also on one kept silent, bring no second
            // answer.
            socket->setProperty("answered", true);
            socket->readAll();
            Requests << head.left(head.indexOf("\r\n\r\n"));
            const QByteArray path = head.split(' ').value(1);
            const QByteArray answer = FHandler(path);
            emit RequestReceived();
            if (answer.isEmpty())
                return;
            socket->write(answer);
            // Closes only after the pending bytes are written, so the answer is not cut.
            socket->disconnectFromHost();
        });
    }
}

QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& extraHeaders,
                      qsizetype contentLength) {
    // A contentLength above the body's size makes the client see a reply that broke off, since the
    // connection closes after the body.
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/html\r\n" +
           extraHeaders +
           "Content-Length: " + QByteArray::number(contentLength < 0 ? body.size() : contentLength) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray Redirect(const QByteArray& location) {
    return HttpAnswer(301, "moved", "Location: " + location + "\r\n");
}

} // namespace murmex::test
