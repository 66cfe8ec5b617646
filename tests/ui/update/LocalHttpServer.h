#pragma once
// A tiny HTTP server on 127.0.0.1 for the update check: each request gets the bytes its handler returns,
// then the connection is closed; an empty answer keeps the connection open and silent. Over TLS it shows
// the certificate of tests/data/tls (for 127.0.0.1, its own issuer), which a client trusts only when told.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>

namespace murmex::test {

class TLocalHttpServer : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<QByteArray(const QByteArray& path)>;

    explicit TLocalHttpServer(THandler handler, bool tls = false);

    // "http://127.0.0.1:<port>/", or https.
    QString Root() const;
    // The certificate the TLS server shows.
    static QSslCertificate Certificate();
    void SetHandler(THandler handler) { FHandler = std::move(handler); }

    // The head of every request received, in order.
    QList<QByteArray> Requests;

signals:
    void RequestReceived();
    void ClientGone();

private:
    void Accept();

    THandler FHandler;
    bool FTls;
    std::unique_ptr<QTcpServer> FServer;
};

// A whole HTTP/1.1 answer; contentLength < 0 means the body's own length.
QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& extraHeaders = {},
                      qsizetype contentLength = -1);
QByteArray Redirect(const QByteArray& location);

} // namespace murmex::test
