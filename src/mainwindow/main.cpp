// Nimbrel: the remote control for a video recorder on the home network.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <functional>

#include "autoconnect/NimbrelUnit2.h"
#include "connection/ConnectionController.h"
#include "core/Core.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/NimbrelUnit1.h"
#include "mainwindow/ScriptRun.h"
#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "platform/TerminationSignals.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileStore.h"
#include "translations/Translations.h"

namespace {

// The options that never need a window. They run on Qt's offscreen platform,
// with or without a display: a script run never shows a window (not even the
// auto-connector's for a moment, nor a tray icon), and a timer job or a server
// without a display starts as well. A platform the caller chose is kept.
void useOffscreenForScripts(const nimbrel::CommandLine& options) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (options.scripted() || options.listProfiles) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The options are read before the application that needs a display exists,
// so that a mistake in them, --help and --version are answered the same way
// with or without one. The help still speaks the user's language: a
// translator can only be installed in an application, so a core application
// of its own carries it while the options are read, and goes with it.
nimbrel::CommandLineResult readCommandLine(int argc, char** argv) {
    QCoreApplication reader(argc, argv);
    nimbrel::installUserTranslations(reader);
    return nimbrel::parseCommandLine(QCoreApplication::arguments());
}

// The profiles' names as the store holds them; nullopt after the store's
// error, which is printed.
std::optional<QStringList> storedProfileNames() {
    nimbrel::ProfileList profiles;
    try {
        profiles.load();
    } catch (const nimbrel::Error& e) {
        nimbrel::PrintError(e.text());
        return std::nullopt;
    }
    return profiles.names();
}

}  // namespace

int main(int argc, char** argv) {
    // Before the first byte is written: a reader that goes away (`| head -1`)
    // drops the log, and must neither end a run nor change its exit code.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    const nimbrel::CommandLineResult parsed = readCommandLine(argc, argv);
    if (!parsed.run) {
        // Nothing is logged before this: standard output holds the help or
        // the version alone.
        QTextStream(stdout) << parsed.out;
        QTextStream(stderr) << parsed.err;
        return parsed.exitCode;
    }
    const nimbrel::CommandLine& options = parsed.options;
    nimbrel::setLogLevel(options.logLevel);

    useOffscreenForScripts(options);
    QApplication app(argc, argv);
    // The log explains a crash: its last lines are written before the end.
    nimbrel::WriteLogOnCrash();
    nimbrel::TerminationSignals termination;
    // Before the first window's text is made.
    const QString language = nimbrel::installUserTranslations(app);

    const QStringList where = nimbrel::AppPaths::settleProgramDir();
    nimbrel::InitLog();
    // The list goes to standard output alone, for scripts to read; what the
    // store has to say about the files goes with the log to standard error.
    if (options.listProfiles) nimbrel::LogToStandardError();
    for (const QString& line : where) nimbrel::WriteLog(line);
    nimbrel::WriteLog(
        QStringLiteral("Platform %1, language %2").arg(QGuiApplication::platformName(), language));

    // Before any window: a script must get its answer without one, and
    // without profiles it cannot ask for one.
    std::optional<int> chosenProfile;
    if (options.listProfiles || !options.profile.isEmpty() || options.scripted()) {
        const std::optional<QStringList> names = storedProfileNames();
        if (!names) return 1;
        if (options.listProfiles) {
            QTextStream out(stdout);
            for (const QString& name : *names) out << name << "\n";
            return 0;
        }
        if (names->isEmpty()) {
            nimbrel::PrintError(QStringLiteral(
                "no connection profile; start nimbrel without options to define one"));
            return 1;
        }
        if (!options.profile.isEmpty()) {
            chosenProfile = nimbrel::findProfileByName(*names, options.profile);
            if (!chosenProfile) {
                nimbrel::PrintError(
                    QStringLiteral("no connection profile is called '%1'; the profiles are:\n  %2")
                        .arg(options.profile, names->join(QStringLiteral("\n  "))));
                return 2;
            }
        }
    }

    // The program's state before any window: the settings, the decoder and
    // the connection controller with its session. Its sockets get the first
    // log numbers.
    nimbrel::Core core;
    // A termination signal ends the program as closing the window does: the
    // session is closed, the log written, and the status is the one shells
    // expect of a program ended by that signal. `close` is the window's
    // FormClose once there is a window.
    std::function<void()> close = [&core] { core.shutdown(); };
    QObject::connect(&termination, &nimbrel::TerminationSignals::received, &core,
                     [&close](int signal) {
                         nimbrel::WriteLog(QStringLiteral("Ending on signal %1").arg(signal));
                         close();
                         QCoreApplication::exit(nimbrel::TerminationSignals::exitCode(signal));
                     });

    // A script's run: the core alone, no window object at all.
    if (options.scripted()) {
        if (!core.startWithoutWindows()) return core.exitRequest().value_or(1);
        if (chosenProfile) core.chooseProfile(*chosenProfile);
        nimbrel::ScriptRun run(core, options);
        QObject::connect(&run, &nimbrel::ScriptRun::finished, &app, &QCoreApplication::exit);
        run.start();
        return QApplication::exec();
    }

    // The three windows, in this order: the first is the main window, and the
    // sockets they create get their log numbers in this order.
    nimbrel::TForm1 Form1(core);
    auto* Form2 = new nimbrel::TForm2(&Form1);
    auto* Form3 = new nimbrel::TForm3(&Form1);
    Form1.setForms(Form2, Form3);
    close = [&Form1] { Form1.FormClose(); };

    // The first showing loads the settings; with no connection profile at all
    // the core asks for the program to end before the event loop starts.
    Form1.show();
    if (const auto code = Form1.exitRequest()) return *code;
    // Ended inside the first showing's own loop (the first-run profiles
    // window): the main loop must not start after it.
    if (const int signal = termination.receivedSignal())
        return nimbrel::TerminationSignals::exitCode(signal);
    if (chosenProfile) {
        Form1.ComboBox_Profile->setCurrentIndex(*chosenProfile);
        Form1.ComboBox_ProfileChange();
    }

    if (!options.grabFile.isEmpty()) {
        using State = nimbrel::ConnectionController::State;
        QObject::connect(&core.connection(), &nimbrel::ConnectionController::stateChanged, &Form1,
                         [&](State state) {
                             if (state != State::Connected) return;
                             QTimer::singleShot(options.grabDelayMs, &Form1, [&] {
                                 const bool saved = Form1.grab().save(options.grabFile);
                                 nimbrel::WriteLog(QStringLiteral("%1 %2").arg(
                                     saved ? QStringLiteral("Saved the window to")
                                           : QStringLiteral("Cannot write"),
                                     options.grabFile));
                                 QCoreApplication::exit(saved ? 0 : 2);
                             });
                         });
        // A picture is asked for by a script: never wait for ever.
        QTimer::singleShot(60000 + options.grabDelayMs, &Form1, [] {
            nimbrel::WriteLog(QStringLiteral("No connection for the picture"));
            QCoreApplication::exit(3);
        });
    }
    if (options.connect) {
        QTimer::singleShot(0, Form1.Button_Connect, &QPushButton::click);
    }
    return QApplication::exec();
}
