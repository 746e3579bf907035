// nimbrel-sim: the receiver's Nimbrel service and the Corvix transmitter on
// the local machine, for the demo, the end-to-end tests and anyone without a
// receiver at hand.
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "sim/SimConfig.h"
#include "sim/Simulator.h"

int main(int argc, char** argv) {
    // The OSD is drawn into images only; no display is needed or wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nimbrel-sim"));

    const nimbrel::sim::SimArguments args = nimbrel::sim::parseSimArguments(app.arguments());
    QTextStream out(stdout);
    if (args.showHelp) {
        out << args.helpText;
        return 0;
    }
    if (!args.error.isEmpty()) {
        QTextStream(stderr) << "nimbrel-sim: " << args.error << "\n"
                            << "Try --help.\n";
        return 2;
    }

    nimbrel::sim::Simulator simulator(args.config, [&out](const QString& line) {
        out << line << Qt::endl;  // flushed: readers follow the log live
    });
    QString error;
    if (!simulator.start(&error)) {
        QTextStream(stderr) << "nimbrel-sim: " << error << "\n";
        return 1;
    }
    return app.exec();
}
