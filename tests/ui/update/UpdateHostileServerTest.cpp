// The update check against servers on 127.0.0.1 that never stop sending: what they can make the check hold
// stays bounded, and the check ends as soon as their reply is past what it reads, long before its limit.
#include "lang/DefaultTexts.h"
#include "ui/update/UpdateChecker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <unistd.h>

namespace murmex {
namespace {

std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return {text.begin(), text.end()};
}

QString Text(int number) {
    return QString::fromStdU16String(DefaultText(number));
}

// The process's resident memory in bytes, as the system counts it.
qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Answers each request with `start`, then `filler` over and over until the client goes, keeping a little
// queued at a time so that it sends as fast as the client reads.
class TEndlessServer : public QObject {
public:
    TEndlessServer(QByteArray start, QByteArray filler)
        : FStart(std::move(start)), FFiller(std::move(filler)) {
        connect(&FServer, &QTcpServer::newConnection, this, &TEndlessServer::Accept);
        FServer.listen(QHostAddress::LocalHost, 0);
    }
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort()); }

    std::function<void()> OnSend; // after each piece the socket took
    qint64 Sent = 0;

private:
    void Accept() {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n") || socket->property("answering").toBool())
                    return;
                socket->setProperty("answering", true);
                socket->write(FStart);
                Feed(socket);
            });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64 bytes) {
                Sent += bytes;
                if (OnSend)
                    OnSend();
                Feed(socket);
            });
        }
    }
    void Feed(QTcpSocket* socket) {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
            socket->write(FFiller);
    }

    QByteArray FStart;
    QByteArray FFiller;
    QTcpServer FServer;
};

TEST(UpdateHostileServerTest, EndlessRepliesAreCutShortAndHeldInLittleMemory) {
    struct TRow {
        const char* Name;
        QByteArray Start;
        QByteArray Filler;
        bool Readable; // the head could be read, then the body: the check ends without its result
    };
    const TRow rows[] = {
        {"endless header fields", "HTTP/1.1 200 OK\r\n", "X-Padding: " + QByteArray(1000, 'a') + "\r\n",
         false},
        {"one endless header field", "HTTP/1.1 200 OK\r\nX-Padding: ", QByteArray(4096, 'a'), false},
        {"endless status line", "HTTP/1.1 200 ", QByteArray(4096, 'a'), false},
        {"endless chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", QByteArray(4096, '1'),
         false},
        {"endless body", "HTTP/1.1 200 OK\r\n\r\n", QByteArray(4096, 'a'), true},
    };
    const int replyLimitMs = 30000;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TEndlessServer server(row.Start, row.Filler);
        const qint64 before = ResidentBytes();
        qint64 peak = before;
        server.OnSend = [&peak] { peak = std::max(peak, ResidentBytes()); };
        TUpdateChecker checker(DefaultText, {1, 0, 0, 211}, {server.Root(), 0, 0, replyLimitMs});
        QSignalSpy status(&checker, &TUpdateChecker::StatusChanged);
        QSignalSpy finished(&checker, &TUpdateChecker::Finished);
        QElapsedTimer clock;
        clock.start();
        checker.Start();
        ASSERT_TRUE(finished.wait(replyLimitMs + 10000));
        const qint64 tookMs = clock.elapsed();
        peak = std::max(peak, ResidentBytes());

        // A reply that cannot be read is the connection error; an endless body reads as its first bytes,
        // which hold no version lines. Nothing to download either way.
        const QString last = row.Readable ? Text(129)
                                          : Text(130).replace(QLatin1String("%s"), server.Root()) +
                                                QStringLiteral("\r\n") + Text(131);
        EXPECT_EQ(status.back().at(0).toString(), last);
        EXPECT_EQ(finished.front().at(0).toString(), QString());
        EXPECT_LT(tookMs, replyLimitMs / 3) << "the check held on until its limit";
        EXPECT_LT(peak - before, 8 * 1024 * 1024)
            << "held " << (peak - before) / 1024 << " KiB while the server sent " << server.Sent / 1024
            << " KiB";
    }
}

} // namespace
} // namespace murmex
