#pragma once
// One HTTP GET over a socket of our own, for the update check. What a server sends is read within bounds
// (a head of at most kHttpHeadLimit bytes, the first bytes of the body), so a server that never stops
// sending makes it hold no more than that: Qt's own HTTP reads a head without end. Redirects are followed
// at most five times, never from https down to http, and only to web addresses; the system's proxy is
// used as a preconfigured Internet session would use it.
#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QTcpSocket;

namespace murmex {

class TChunkedBody;

class THttpGet : public QObject {
    Q_OBJECT
public:
    // bodyLimit: the bytes of a body that are read; the rest is never fetched.
    THttpGet(QByteArray userAgent, std::size_t bodyLimit, QObject* parent = nullptr);
    ~THttpGet() override;

    // Drops a running request and asks for url.
    void Start(const QUrl& url);
    // Closes the connection at once; no signal of the request follows.
    void Abort();

signals:
    // The head of the answer has come (redirects are followed, not reported).
    void Answered(int status, const QByteArray& reason);
    // The body has ended, or its first bodyLimit bytes have come.
    void BodyRead(const QByteArray& body);
    // Nothing that can be read came: the server was not reached, the reply broke off or was garbled (a
    // head past the bound, broken chunks), or a redirect went too far or where it may not.
    void Failed();

private:
    enum TStep { stIdle, stConnecting, stHead, stBody };

    void Connect();
    void SendRequest();
    void ReadSome();
    bool ReadHead();
    void ReadBody(const QByteArray& bytes);
    void Closed();
    void Fail();
    void Finish();
    void DropSocket();

    QByteArray FUserAgent;
    std::size_t FBodyLimit;
    TStep FStep = stIdle;
    QUrl FUrl;
    int FRedirects = 0;
    bool FAbsoluteTarget = false; // through an HTTP proxy, which is asked for the whole address
    QTcpSocket* FSocket = nullptr;
    QByteArray FHead;
    std::string FBody;
    std::unique_ptr<TChunkedBody> FChunks;  // set for a body in chunks
    std::optional<std::uint64_t> FBodyLeft; // set for a body of a given length
};

} // namespace murmex
