#pragma once
// A session bus of the test's own with a notification server of the test's own on it that records every
// call: what the desktop integration's notes look like on the wire of D-Bus.
#include "support/HelperProcess.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace murmex::test {

// A bus of the test's own. Not the stock session configuration: that one lists the desktop's service
// folders, and the bus would start the installed notification daemon for a call nobody answers. The daemon
// ends with the test process, even one that crashed.
class TTestBus {
public:
    explicit TTestBus(const TTempDir& dir);
    QString Address() const { return QString::fromStdString(FDaemon.Address()); }

private:
    THelperProcess FDaemon;
};

struct TNotifyCall {
    uint ReplacesId = 0;
    QString App, Icon, Summary, Body;
    QStringList Actions;
    uint Id = 0; // the answer
};

// The service's side of the notification interface, recording what it is asked.
class TNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit TNotificationServer(const QString& address);
    ~TNotificationServer() override;
    // The user clicks the note, or one of its action buttons.
    void Click(uint id);
    void Invoke(uint id, const QString& action);

    QDBusConnection Bus;
    bool Registered = false;
    std::vector<TNotifyCall> Calls;
    std::vector<uint> Closed;

public Q_SLOTS:
    uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

private:
    uint FLastId = 0;
};

} // namespace murmex::test
