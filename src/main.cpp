// Murmex Chat: a serverless text chat for the computers of one network segment.
#include "ui/main/Main.h"
#include "app/CommandLine.h"
#include "ui/main/MainProgram.h"
#include "ui/main/MainScriptInput.h"
#include "ui/main/QtSignals.h"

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Murmex Chat"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane Software"));
    QGuiApplication::setDesktopFileName(QStringLiteral("murmex-chat"));

    // Being told to stop (the desktop session ends, a kill, Ctrl+C in a terminal) is a normal close.
    murmex::TQtSignals stopSignals({SIGTERM, SIGINT, SIGHUP});
    murmex::TChatProgram program;
    stopSignals.OnSignal = [&program](int) { program.Close(); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&program](QSessionManager&) { program.Close(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&program] { program.MainForm().CloseChat(); });

    std::unique_ptr<murmex::TMainScriptInput> script;
    if (qEnvironmentVariable("MURMEX_SCRIPT_INPUT") == QStringLiteral("1"))
        script = std::make_unique<murmex::TMainScriptInput>(program);

    program.Show();
    return app.exec();
}
