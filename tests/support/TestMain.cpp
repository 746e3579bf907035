// Shared main of every test program: a headless QApplication whose settings
// store, home and program directory all live in one temporary directory, so no
// test ever touches the real user's files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "platform/WriteLog.h"

namespace {
// The log gathers lines for up to a second; each test's lines are written at
// its end, so they stand next to its result in the output.
class FlushLogAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { nimbrel::FlushLog(); }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    // End events go to listeners in reverse order: the lines come before the
    // test's result line.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FlushLogAfterEachTest);
    return RUN_ALL_TESTS();
}
