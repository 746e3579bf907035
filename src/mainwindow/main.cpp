// Nimbrel: the remote control for a video recorder on the home network.
#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "autoconnect/NimbrelUnit2.h"
#include "mainwindow/NimbrelUnit1.h"
#include "platform/WriteLog.h"
#include "profiles/NimbrelUnit3.h"
#include "session/Session.h"

namespace {

// Two options for demonstrations: connect at once, and save a picture of the
// window a while after the connection (the README's screenshot is made so).
struct Options {
    bool connect = false;
    QString grabFile;
    int grabDelayMs = 3000;
};

Options parseOptions(const QApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Nimbrel, the receiver's remote control"));
    parser.addHelpOption();
    const QCommandLineOption connect(QStringLiteral("connect"),
                                     QStringLiteral("Connect with the current profile at start."));
    const QCommandLineOption grab(
        QStringLiteral("grab"),
        QStringLiteral("Save a picture of the window to <file> once connected, then quit."),
        QStringLiteral("file"));
    const QCommandLineOption delay(QStringLiteral("grab-delay"),
                                   QStringLiteral("Milliseconds between connection and picture "
                                                  "(default 3000)."),
                                   QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({connect, grab, delay});
    // An option the program does not know ends it with the usage and code 2:
    // code 1 is kept for "no connection profile".
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        std::exit(2);
    }
    // The parser's own options (--help, --help-all) as Qt handles them.
    parser.process(app);
    Options options;
    options.connect = parser.isSet(connect) || parser.isSet(grab);
    options.grabFile = parser.value(grab);
    options.grabDelayMs = qMax(0, parser.value(delay).toInt());
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    const Options options = parseOptions(app);
    nimbrel::InitLog();

    // The three windows, in this order: the first is the main window, and the
    // sockets they create get their log numbers in this order.
    nimbrel::TForm1 Form1;
    auto* Form2 = new nimbrel::TForm2(&Form1);
    auto* Form3 = new nimbrel::TForm3(&Form1);
    Form1.setForms(Form2, Form3);

    // The first showing loads the settings; with no connection profile at all
    // it asks for the program to end before the event loop starts.
    Form1.show();
    if (const auto code = Form1.exitRequest()) return *code;

    if (!options.grabFile.isEmpty()) {
        QObject::connect(&Form1.session(), &nimbrel::Session::sessionConnected, &Form1, [&] {
            QTimer::singleShot(options.grabDelayMs, &Form1, [&] {
                const bool saved = Form1.grab().save(options.grabFile);
                nimbrel::WriteLog(QStringLiteral("%1 %2").arg(
                    saved ? QStringLiteral("Saved the window to") : QStringLiteral("Cannot write"),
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
