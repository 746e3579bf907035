/*
 * Provides the real modal dialogs behind a replaceable instance. Callers go through
 * Dialogs::instance(), which returns whatever install() last set. Tests install a subclass that
 * overrides the virtual methods, and passing nullptr puts the real ones back. Each method here
 * builds a Qt dialog on the stack and runs it with exec().
 */
#include "platform/Dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

namespace nimbrel {

namespace {
Dialogs realDialogs;
// Starts at the real dialogs; install() never leaves this null.
Dialogs* current = &realDialogs;
}  // namespace

QMessageBox::Icon messageIcon(QMessageBox::StandardButtons buttons, QMessageBox::Icon asked) {
    if (asked != QMessageBox::NoIcon) return asked;
    const QMessageBox::StandardButtons choices = QMessageBox::Yes | QMessageBox::No |
                                                 QMessageBox::Save | QMessageBox::Discard |
                                                 QMessageBox::Cancel;
    // With Ok alone the icon is Information; with Yes|No it is Question.
    return (buttons & choices) ? QMessageBox::Question : QMessageBox::Information;
}

QMessageBox::StandardButton Dialogs::message(QWidget* parent, const QString& caption,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::Icon icon) {
    QMessageBox box(messageIcon(buttons, icon), caption, text, buttons, parent);
    // exec() returns the value of the standard button that was clicked.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Dialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Nimbrel"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

std::optional<QColor> Dialogs::chooseColor(QWidget* parent, const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // getColor gives an invalid colour when the user cancels.
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

QString Dialogs::saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                              const QString& defaultSuffix, const QString& suggested) {
    QFileDialog dialog(parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // An empty name is returned both for a rejected dialog and for an accepted one with no file
    // selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

bool Dialogs::openFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int Dialogs::execModal(QDialog& dialog) {
    return dialog.exec();
}

Dialogs& Dialogs::instance() {
    return *current;
}

void Dialogs::install(Dialogs* dialogs) {
    current = dialogs ? dialogs : &realDialogs;
}

}  // namespace nimbrel
