/*
 * Builds and asks the question shown before a recording receiver is switched off: make() returns
 * the unshown box with No as both its default and its escape answer, and ask() shows it through
 * the Dialogs seam.
 */
#include "mainwindow/PowerOffQuestion.h"

#include <QMessageBox>

#include "platform/Dialogs.h"

namespace nimbrel {

std::unique_ptr<QMessageBox> PowerOffQuestion::make(QWidget* parent) {
    //: The receiver asks before it is switched off during a recording.
    const QString text =
        tr("A recording is running. Once the recording dialog is shown,\n"
           "the Toppy can no longer be remote controlled. Send the switch-off command anyway?");
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Nimbrel"), text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

bool PowerOffQuestion::ask(QWidget* parent) {
    const std::unique_ptr<QMessageBox> box = make(parent);
    // Anything but a Yes returns false, so nothing is sent then.
    return Dialogs::instance().execModal(*box) == QMessageBox::Yes;
}

}  // namespace nimbrel
