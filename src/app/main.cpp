// Murmex Chat: a serverless text chat for the computers of one network segment.
#include "app/ChatProgram.h"
#include "app/CommandLine.h"
#include "app/InstanceGuard.h"
#include "app/ScriptInput.h"
#include "app/StopSignals.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/mainwindow/MainForm.h"

#include <QApplication>
#include <QPixmap>
#include <QSessionManager>

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // Before any window or socket: --version needs no display, and a mistyped option must not join the chat.
    if (auto status = murmex::HandleCommandLine(argc, argv, stdout, stderr))
        return *status;
    // One chat per user, decided before any setting, socket or window exists.
    murmex::TInstanceGuard instanceGuard(murmex::TInstanceGuard::OwnProgramName());
    if (instanceGuard.PrevInstanceRunning()) {
        instanceGuard.ActivatePrevInstance();
        std::puts("Murmex Chat is already running.");
        return 0;
    }
    QApplication app(argc, argv);
    instanceGuard.Listen();
    QApplication::setApplicationName(QStringLiteral("Murmex Chat"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane Software"));
    QGuiApplication::setDesktopFileName(QStringLiteral("murmex-chat"));

    // Being told to stop (the desktop session ends, a kill, Ctrl+C in a terminal) is a normal close.
    murmex::TStopSignals stopSignals({SIGTERM, SIGINT, SIGHUP});
    murmex::TChatProgram program;
    program.ReportInstanceGuard(instanceGuard);
    // A second start asks this copy to show itself: the same toggle as the system hot key.
    instanceGuard.OnShowRequest = [&program] { program.Desktop().DoSysHotkey(); };
    stopSignals.OnSignal = [&program](int) { program.Close(); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&program](QSessionManager&) { program.Close(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&program] { program.EndChat(); });

    std::unique_ptr<murmex::TScriptInput> script;
    if (qEnvironmentVariable("MURMEX_SCRIPT_INPUT") == QStringLiteral("1"))
        script = std::make_unique<murmex::TScriptInput>(program);

    program.Show();
    return app.exec();
}
