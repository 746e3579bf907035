#pragma once

#include <QDialog>
#include <QIcon>
#include <array>

#include "autoconnect/AutoConnector.h"

class QShowEvent;
class QTimer;
class QTreeWidget;

namespace nimbrel {

// The auto-connector window: a thin view over AutoConnector. Run it with
// Dialogs::execModal; the result is mrOK when the receiver's service accepted
// a connection, mrAbort otherwise (a failure, or the user closed the window).
// One instance lives for the program; every show starts a fresh run.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    AutoConnector& connector() { return core_; }

    // The documented names of this window's controls: keep them.
    QTreeWidget* const ListView1;
    QTimer* const Timer1;  // 200 ms, runs only while a run is on
    // Index 0: green check mark, index 1: red cross (RowImage's values).
    const std::array<QIcon, 2> ImageList1;

    // The close box and Escape both end here: the user closed the window.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void InitListView();
    void fillRows();
    void fitRows();
    void updateRow(int row, bool repaintNow);
    void Timer1Timer();
    void showFailure(const QString& text);

    AutoConnector core_;
};

}  // namespace nimbrel
