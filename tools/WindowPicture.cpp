// Draws the documentation's pictures of the main window, connected to the
// simulator in process, with settings in a temporary folder: in the
// desktop's language (LANGUAGE=de for the German picture), and with --dark
// under the Fusion style with a dark palette, as on a dark desktop.
//
//   nimbrel-window-picture [--dark] OUT.png
#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "DarkPalette.h"
#include "autoconnect/NimbrelUnit2.h"
#include "core/Core.h"
#include "mainwindow/NimbrelUnit1.h"
#include "osd/OsdDecoder.h"
#include "platform/AppPaths.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileStore.h"
#include "session/Session.h"
#include "sim/Simulator.h"
#include "translations/Translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QStringList args = app.arguments().mid(1);
    const bool dark = args.removeAll(QStringLiteral("--dark")) > 0;
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: nimbrel-window-picture [--dark] OUT.png\n";
        return 2;
    }
    nimbrel::installUserTranslations(app);
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(nimbrel::test::darkPalette());
    }

    QTemporaryDir home;
    nimbrel::AppPaths::setSettingsDir(home.filePath(QStringLiteral("config")));
    nimbrel::AppPaths::setProgramDir(home.path() + QStringLiteral("/"));

    nimbrel::sim::SimConfig config;
    config.servicePort = 0;
    config.transmitterPort = 0;
    config.quiet = true;
    nimbrel::sim::Simulator simulator(config);
    QString error;
    if (!simulator.start(&error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    nimbrel::tConnectionProfile profile = nimbrel::NewConnectionProfile();
    profile.Name = QStringLiteral("Simulator");
    profile.ToppyIP = QStringLiteral("127.0.0.1");
    profile.ToppyPort = simulator.receiver().servicePort();
    nimbrel::SaveConnectionProfile(0, profile);

    nimbrel::Core core;
    nimbrel::TForm1 form1(core);
    auto* form2 = new nimbrel::TForm2(&form1);
    auto* form3 = new nimbrel::TForm3(&form1);
    form1.setForms(form2, form3);
    form1.show();
    if (const auto code = form1.exitRequest()) return *code;

    const QString out = args.first();
    // The picture is taken once the receiver's OSD has been quiet a moment.
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(1500);
    QObject::connect(&form1.decoder(), &nimbrel::OsdDecoder::painted, &quiet,
                     qOverload<>(&QTimer::start));
    QObject::connect(&quiet, &QTimer::timeout, &app,
                     [&] { QCoreApplication::exit(form1.grab().save(out) ? 0 : 1); });
    QTimer::singleShot(30000, &app, [] {
        QTextStream(stderr) << "no picture from the simulator\n";
        QCoreApplication::exit(3);
    });
    QTimer::singleShot(0, form1.Button_Connect, &QPushButton::click);
    return QApplication::exec();
}
