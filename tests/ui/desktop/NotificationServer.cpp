/*
 * Runs a private D-Bus daemon and answers on it as the desktop's notification service, so a test
 * can inspect each request and play the user's reply. The bus must be up first, since its address
 * is what the server connects to. Requests arrive through the exported slots and pile up in Calls
 * and Closed; Click and Invoke go the other way, as signals carrying an id that Notify handed out.
 */
#include "NotificationServer.h"

#include <QDBusMessage>

#include <fstream>
#include <string>

namespace murmex::test {
namespace {

std::string BusConfigOption(const TTempDir& dir) {
    const std::string config = dir.File("bus.conf");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the daemon reads it. With unix:dir the daemon picks the socket's name itself, so
    // the address has to come from the running daemon.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << dir.Path()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    return "--config-file=" + config;
}

// Qt keeps connections by name, and connecting again under a name in use returns the old
// connection whatever the address. So only one server may live at a time in a process.
const QString kServerConnection = QStringLiteral("test-notification-server");

} // namespace

TTestBus::TTestBus(const TTempDir& dir)
    : FDaemon({"/usr/bin/dbus-daemon", BusConfigOption(dir).c_str(), "--nofork"}, true) {}

TNotificationServer::TNotificationServer(const QString& address)
    : Bus(QDBusConnection::connectToBus(address, kServerConnection)) {
    // The object goes first, so whoever sees the service name appear finds the object already
    // there. If either step fails, Registered stays false.
    Registered = Bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) &&
                 Bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

TNotificationServer::~TNotificationServer() {
    // Frees the name, so that the next server really connects to its own bus.
    QDBusConnection::disconnectFromBus(kServerConnection);
}

void TNotificationServer::Click(uint id) {
    Invoke(id, QStringLiteral("default"));
}

// The id isn't checked against Calls; the signal goes out for whatever id the test passes.
void TNotificationServer::Invoke(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    signal << id << action;
    Bus.send(signal);
}

uint TNotificationServer::Notify(const QString& app, uint replacesId, const QString& icon,
                                 const QString& summary, const QString& body, const QStringList& actions,
                                 const QVariantMap&, int) {
    // A replacement keeps its id and leaves the counter alone: replacesId values 0, 0, 1 are
    // answered 1, 2, 1, and the next 0 gets 3. Each call is still a separate entry in Calls.
    const uint id = replacesId != 0 ? replacesId : ++FLastId;
    Calls.push_back({replacesId, app, icon, summary, body, actions, id});
    return id;
}

// Only records the request: no closing signal is sent back, and the note's entry in Calls stays.
void TNotificationServer::CloseNotification(uint id) {
    Closed.push_back(id);
}

QStringList TNotificationServer::GetCapabilities() {
    return {QStringLiteral("body"), QStringLiteral("body-markup")};
}

} // namespace murmex::test
