#include "autoconnect/NimbrelUnit2.h"

#include <QFont>
#include <QHeaderView>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>

#include "autoconnect/RowIcons.h"
#include "platform/Dialogs.h"
#include "platform/WriteLog.h"

namespace nimbrel {

namespace {
constexpr int kColumnWidth = 240;
}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ListView1(new QTreeWidget(this)),
      Timer1(new QTimer(this)),
      ImageList1{checkMarkIcon(), redCrossIcon()} {
    setWindowTitle(tr("Nimbrel - AutoConnector"));
    setFixedSize(282, 128);
    QFont formFont(QStringLiteral("Tahoma"));
    formFont.setPixelSize(11);
    setFont(formFont);

    // One pixel shorter than designed, so it ends inside the client area.
    ListView1->setGeometry(0, 0, 281, 128);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setAccessibleName(tr("Connection steps"));
    // Grid lines between the rows.
    ListView1->setStyleSheet(
        QStringLiteral("QTreeWidget::item { border-bottom: 1px solid palette(mid); }"));

    // A row's text may outgrow the designed column at fonts wider than
    // Tahoma (a long countdown): the column, and with it the window, widens.
    connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, &TForm2::fitRows);
    connect(ListView1->model(), &QAbstractItemModel::rowsInserted, this, &TForm2::fitRows);

    Timer1->setInterval(AutoConnector::kStepMs);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    connect(&core_, &AutoConnector::rowsReset, this, &TForm2::fillRows);
    connect(&core_, &AutoConnector::rowChanged, this, &TForm2::updateRow);
    connect(&core_, &AutoConnector::timerStopRequested, Timer1, &QTimer::stop);
    connect(&core_, &AutoConnector::failureMessage, this, &TForm2::showFailure);
    connect(&core_, &AutoConnector::finished, this, [this](bool succeeded) {
        // A failure lets the window close through FormClose, as the
        // user's close does.
        if (succeeded) {
            done(mrOK);
        } else {
            FormClose();
        }
    });
}

TForm2::~TForm2() = default;

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the window manager is not a new run.
    if (!event->spontaneous()) FormShow();
}

void TForm2::FormShow() {
    InitListView();
    core_.FormShow(currentConnectionProfile());
    Timer1->start();
}

void TForm2::reject() {
    FormClose();
}

void TForm2::FormClose() {
    // Closed by the user or after a failure: the run ends with Abort, and no
    // message box beyond the failure's own.
    core_.FormClose();
    Timer1->stop();
    done(mrAbort);
}

void TForm2::InitListView() {
    ListView1->setSelectionMode(QAbstractItemView::NoSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(false);
    ListView1->clear();
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({tr("Action")});
    ListView1->headerItem()->setTextAlignment(0, Qt::AlignLeft);
    ListView1->setColumnWidth(0, kColumnWidth);
    QFont listFont = ListView1->font();
    listFont.setPointSize(10);
    ListView1->setFont(listFont);
}

void TForm2::fillRows() {
    ListView1->clear();
    for (const ProgressRow& row : core_.rows()) {
        auto* item = new QTreeWidgetItem(ListView1);  // owned by the list
        item->setText(0, row.caption);
    }
}

void TForm2::fitRows() {
    ListView1->resizeColumnToContents(0);
    const int needed = ListView1->columnWidth(0);
    if (needed <= kColumnWidth) {
        ListView1->setColumnWidth(0, kColumnWidth);
        return;
    }
    const int listWidth = needed + 2 * ListView1->frameWidth();
    if (listWidth <= ListView1->width()) return;
    ListView1->resize(listWidth, ListView1->height());
    setFixedSize(listWidth + 1, height());
}

void TForm2::updateRow(int row, bool repaintNow) {
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    if (!item) return;
    const ProgressRow& shown = core_.rows()[static_cast<size_t>(row)];
    item->setText(0, shown.caption);
    item->setIcon(
        0, shown.image == RowImage::None ? QIcon() : ImageList1[static_cast<size_t>(shown.image)]);
    // The icon's meaning in words, for a screen reader.
    QString spoken = shown.caption;
    //: A row of the auto-connector's list with its check mark, for a screen reader.
    if (shown.image == RowImage::Check) spoken = tr("%1: done").arg(shown.caption.trimmed());
    //: A row of the auto-connector's list with its red cross, for a screen reader.
    if (shown.image == RowImage::Cross) spoken = tr("%1: failed").arg(shown.caption.trimmed());
    item->setData(0, Qt::AccessibleTextRole, spoken);
    item->setToolTip(0, shown.finding);
    item->setData(0, Qt::AccessibleDescriptionRole, shown.finding);
    if (repaintNow) ListView1->viewport()->repaint();
}

void TForm2::Timer1Timer() {
    guarded(this, [this] { core_.step(); });
}

void TForm2::showFailure(const QString& text) {
    Dialogs::instance().message(this, QStringLiteral("Nimbrel"), text, QMessageBox::Ok,
                                QMessageBox::Warning);
}

}  // namespace nimbrel
