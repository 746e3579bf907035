#pragma once

#include <QCoreApplication>
#include <memory>

class QMessageBox;
class QWidget;

namespace nimbrel {

// The receiver's question before it is switched off while it records. A
// wrong Yes ends the recording, so No is the default: an Enter meant for the
// picture answers No and nothing is sent.
class PowerOffQuestion {
    Q_DECLARE_TR_FUNCTIONS(PowerOffQuestion)
public:
    // The box, in the user's language, not yet shown.
    static std::unique_ptr<QMessageBox> make(QWidget* parent);
    // Asks through the Dialogs seam; true for Yes.
    static bool ask(QWidget* parent);
};

}  // namespace nimbrel
