// Shared main of every test program: a headless QApplication whose settings
// store, home and program directory all live in one temporary directory, so no
// test ever touches the real user's files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/AppPaths.h"

int main(int argc, char** argv) {
    // Headless unless a test run on a real display server asks for its
    // platform (scripts/wayland-test.sh); a headless run may give the
    // screens' sizes ("offscreen:configfile=...").
    if (!qgetenv("NIMBREL_TEST_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", qgetenv("NIMBREL_TEST_PLATFORM"));
    else if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // English, whatever the machine's locale: the tests compare the source
    // texts, and the programs they start follow LANGUAGE. The German runs
    // install their translation themselves.
    qputenv("LANGUAGE", "en");
    QTemporaryDir root;
    if (!root.isValid()) return 2;
    const QString home = root.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", root.path().toLocal8Bit());

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    nimbrel::test::setTestRoot(root.path());

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
