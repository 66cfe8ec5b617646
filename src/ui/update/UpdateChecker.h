#pragma once
// One check for a newer version at a time, on the user-interface thread: a small state machine on timers
// around one HTTP GET of "version.shtml" below the update server's root address. Only an answer with
// status 200 is read as version lines; any other is the server's error. Abandoning a check aborts its
// request at once; nothing of it is reported afterwards.
#include "net/UpdateTexts.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace murmex {

class THttpGet;

// The root address the build was configured with (MURMEX_UPDATE_SERVER), with its trailing "/".
QString DefaultUpdateServer();

struct TUpdateCheckOptions {
    QString ServerRoot = DefaultUpdateServer();
    int StartPauseMs = 2000;  // after the first message, before connecting
    int ConnectPauseMs = 200; // after the connecting message, before the request
    int ReplyLimitMs = 30000; // a server that does not answer in this time counts as unreachable
};

class TUpdateChecker : public QObject {
    Q_OBJECT
public:
    using TTextLookup = TUpdateTexts::TTextLookup;

    TUpdateChecker(TTextLookup text, TVersionNumbers ownVersion, TUpdateCheckOptions options,
                   QObject* parent = nullptr);
    ~TUpdateChecker() override;

    // Abandons a running check and starts a new one.
    void Start();
    // Ends a running check at once; no signal of it follows.
    void Abandon();
    bool IsRunning() const { return FStep != stIdle; }

    const TUpdateCheckOptions& Options() const { return FOptions; }
    // Takes effect at the next Start.
    void SetOptions(TUpdateCheckOptions options) { FOptions = std::move(options); }

signals:
    // A message for the dialog, its lines ended by CR or CR LF.
    void StatusChanged(const QString& text);
    // The check has ended; downloadUrl is empty unless a newer (or unreadable) version named one.
    void Finished(const QString& downloadUrl);

private:
    enum TStep { stIdle, stStartPause, stConnectPause, stRequest };

    TUpdateTexts Texts() const;
    void Show(const std::u16string& text);
    void PauseElapsed();
    void SendRequest();
    void Answered(int status, const QByteArray& reason);
    void Conclude(const QByteArray& reply);
    void FailToConnect();
    void End(const QString& downloadUrl);

    TTextLookup FText;
    TVersionNumbers FOwnVersion;
    TUpdateCheckOptions FOptions;
    THttpGet* FGet;
    QTimer FPause;
    QTimer FReplyLimit;
    TStep FStep = stIdle;
};

} // namespace murmex
