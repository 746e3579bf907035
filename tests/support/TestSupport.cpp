/*
 * Holds the test root set by the shared main, and the scoped helpers built on it. TempEnvironment
 * points AppPaths at a fresh directory under that root, LogCapture takes log lines through the log
 * observer, and FakeDialogs installs itself as the Dialogs implementation and records each
 * request. Each helper hooks in when it is constructed and unhooks when it is destroyed.
 */
#include "TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QSettings>

#include "platform/AppPaths.h"
#include "platform/WriteLog.h"

namespace nimbrel::test {

namespace {
QString rootPath;
}

void setTestRoot(const QString& root) {
    rootPath = root;
}
QString testRoot() {
    return rootPath;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // On expiry the condition is asked once more, so a condition that became true during the
        // last round of events still counts.
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents called in this loop does not run deferred deletes, so objects queued with
        // deleteLater are deleted here explicitly; without this, a condition waiting on such a
        // destruction could never hold.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

TempEnvironment::TempEnvironment()
    : dir_(std::make_unique<QTemporaryDir>(rootPath + QStringLiteral("/env-XXXXXX"))) {
    QDir().mkpath(settingsDir());
    QDir().mkpath(programDir());
    AppPaths::setSettingsDir(settingsDir());
    AppPaths::setProgramDir(programDir());
}

TempEnvironment::~TempEnvironment() {
    AppPaths::setProgramDir(QString());
}

QString TempEnvironment::programDir() const {
    return dir_->path() + QStringLiteral("/bin/");
}
QString TempEnvironment::settingsDir() const {
    return dir_->path() + QStringLiteral("/config");
}

LogCapture::LogCapture() {
    setLogObserver([this](const QString& line) { lines_.append(line); });
}

LogCapture::~LogCapture() {
    setLogObserver(nullptr);
}

FakeDialogs::FakeDialogs() {
    Dialogs::install(this);
}
FakeDialogs::~FakeDialogs() {
    Dialogs::install(nullptr);
}

QMessageBox::StandardButton FakeDialogs::message(QWidget*, const QString& caption,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::Icon icon) {
    Message m{caption, text, buttons, messageIcon(buttons, icon)};
    messages.push_back(m);
    if (onMessage) return onMessage(m);
    // Ok wins over Yes when both are offered. A box with neither, such as Save|Discard, gets
    // NoButton.
    if (buttons & QMessageBox::Ok) return QMessageBox::Ok;
    if (buttons & QMessageBox::Yes) return QMessageBox::Yes;
    return QMessageBox::NoButton;
}

void FakeDialogs::showError(QWidget*, const QString& text) {
    errors.append(text);
}

std::optional<QColor> FakeDialogs::chooseColor(QWidget*, const QColor& initial) {
    colorPresets.push_back(initial);
    if (onChooseColor) return onChooseColor(initial);
    return std::nullopt;
}

QString FakeDialogs::saveFileName(QWidget*, const QString&, const QString& filter,
                                  const QString& defaultSuffix, const QString& suggested) {
    suggestedFiles << suggested;
    if (onSaveFileName) return onSaveFileName(filter, defaultSuffix);
    return {};
}

bool FakeDialogs::openFolder(const QString& path) {
    openedFolders << path;
    return folderOpens;
}

int FakeDialogs::execModal(QDialog& dialog) {
    if (onExecModal) return onExecModal(dialog);
    return dialog.exec();
}

}  // namespace nimbrel::test
