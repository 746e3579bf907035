#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <optional>

#include "platform/Errors.h"

class QDialog;
class QWidget;

namespace nimbrel {

// Results of a modal window run: OK (1) is what QDialog::Accepted is.
enum ModalResult : int { mrNone = 0, mrOK = 1, mrCancel = 2, mrAbort = 3 };

// The one place where the program asks the user something modally: message
// boxes, the colour and save dialogs, the error report and the modal run of a
// window. Tests install their own answers, so nothing ever blocks headless.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with `icon`; NoIcon takes the one its buttons ask for
    // (messageIcon). The icon tells at a glance what kind of message it is.
    virtual QMessageBox::StandardButton message(QWidget* parent, const QString& caption,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon = QMessageBox::NoIcon);

    // The error report of the handler's edge: shows the error's text.
    virtual void showError(QWidget* parent, const QString& text);

    // Colour chooser preset with `initial`; nullopt when the user cancels.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial);

    // Save-file chooser; `filter` in Qt's ";;" form. A typed name without an
    // extension gets `defaultSuffix` (without dot). It opens at `suggested`
    // (a folder and a file name) when given. Empty text when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& defaultSuffix,
                                 const QString& suggested = QString());

    // Opens a folder in the desktop's file manager; false when nothing could.
    virtual bool openFolder(const QString& path);

    // Runs the window modally (QDialog::exec, a nested event loop) and gives
    // its result code.
    virtual int execModal(QDialog& dialog);

    static Dialogs& instance();
    // Replace the dialogs (tests); nullptr restores the real ones. Not owned.
    static void install(Dialogs* dialogs);
};

// The icon of a message box: `asked` when given, else a question for a box
// that offers a choice and an information for one that only acknowledges.
QMessageBox::Icon messageIcon(QMessageBox::StandardButtons buttons, QMessageBox::Icon asked);

// Runs an event handler's body; an Error (or any std::exception) that it raises
// ends the handler, is reported to the user, and never unwinds through Qt's
// event loop.
template <class F>
void guarded(QWidget* parent, F&& body) {
    try {
        body();
    } catch (const Error& e) {
        Dialogs::instance().showError(parent, e.text());
    } catch (const std::exception& e) {
        Dialogs::instance().showError(parent, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace nimbrel
