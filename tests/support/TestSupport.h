#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Dialogs.h"

namespace nimbrel::test {

void setTestRoot(const QString& root);
QString testRoot();

// Runs the event loop until `condition` holds or `timeoutMs` passes; gives the
// condition's final value. Waits on events, never sleeps a fixed time.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A fresh settings location and program directory for one test; both are
// pointed back at fresh ones by the next fixture.
class TempEnvironment {
public:
    TempEnvironment();
    ~TempEnvironment();
    QString programDir() const;  // with trailing '/'
    QString settingsDir() const;
    QString path(const QString& name) const { return programDir() + name; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Collects every WriteLog line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const QStringList& lines() const { return lines_; }
    bool contains(const QString& line) const { return lines_.contains(line); }
    void clear() { lines_.clear(); }

private:
    QStringList lines_;
};

// Scripted answers for every user-facing dialog; installed while it lives.
class FakeDialogs : public Dialogs {
public:
    struct Message {
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;  // as the real box would show it
    };

    FakeDialogs();
    ~FakeDialogs() override;

    QMessageBox::StandardButton message(QWidget* parent, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& defaultSuffix, const QString& suggested) override;
    bool openFolder(const QString& path) override;
    int execModal(QDialog& dialog) override;

    // Answers; defaults: OK / Yes for messages, cancel for colour and file
    // dialogs, and execModal runs the real nested event loop (dialog.exec()).
    std::function<QMessageBox::StandardButton(const Message&)> onMessage;
    std::function<std::optional<QColor>(const QColor& initial)> onChooseColor;
    std::function<QString(const QString& filter, const QString& defaultSuffix)> onSaveFileName;
    std::function<int(QDialog&)> onExecModal;

    // What was shown, in order.
    std::vector<Message> messages;
    QStringList errors;
    std::vector<QColor> colorPresets;
    QStringList suggestedFiles;  // where each save dialog opened
    QStringList openedFolders;
    bool folderOpens = true;  // openFolder's answer
};

}  // namespace nimbrel::test
