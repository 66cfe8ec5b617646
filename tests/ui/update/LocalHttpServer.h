#pragma once
// A tiny HTTP server on 127.0.0.1 for the update check: each request gets the bytes its handler returns,
// then the connection is closed; an empty answer keeps the connection open and silent.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

namespace murmex::test {

class TLocalHttpServer : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<QByteArray(const QByteArray& path)>;

    explicit TLocalHttpServer(THandler handler);

    // "http://127.0.0.1:<port>/".
    QString Root() const;
    void SetHandler(THandler handler) { FHandler = std::move(handler); }

    // The head of every request received, in order.
    QList<QByteArray> Requests;

signals:
    void RequestReceived();
    void ClientGone();

private:
    void Accept();

    THandler FHandler;
    QTcpServer FServer;
};

// A whole HTTP/1.1 answer; contentLength < 0 means the body's own length.
QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& extraHeaders = {},
                      qsizetype contentLength = -1);
QByteArray Redirect(const QByteArray& location);

} // namespace murmex::test
