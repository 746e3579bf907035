#include "mainwindow/ViewController.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "canvas/ScreenCanvas.h"
#include "canvas/Screenshot.h"
#include "osd/OsdDecoder.h"
#include "platform/Dialogs.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {

namespace {

constexpr int kNoticeMs = 6000;
constexpr int kFullScreenMargin = 8;

QAction* checkable(QMenu* menu, const QString& caption, const char* name, QActionGroup* group) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    if (group) group->addAction(action);
    return action;
}

}  // namespace

ViewController::ViewController(const ViewParts& parts)
    : QObject(parts.window),
      parts_(parts),
      window_(*parts.window),
      client_(parts.client),
      noticeTimer_(new QTimer(this)) {
    designClient_ = client_->size();
    designPanel_ = parts_.pictureFrame->geometry();
    for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        design_.push_back({child, child->pos(), !child->isHidden()});

    Notice = new QLabel(client_);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setAutoFillBackground(true);
    Notice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Notice->hide();
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(kNoticeMs);
    connect(noticeTimer_, &QTimer::timeout, Notice, &QWidget::hide);

    createMenus();
    client_->installEventFilter(this);
    connect(parts_.picture, &ScreenCanvas::doubleClicked, this,
            [this] { guarded(&window_, [this] { setFullScreen(!view_.fullScreen); }); });
    markMenu();
}

void ViewController::createMenus() {
    const auto run = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded(&window_, [this, handler] { handler(); }); });
        // Shortcuts keep working while full screen hides the menu bar.
        window_.addAction(action);
    };

    QMenuBar* bar = window_.menuBar();
    Menu_View = new QMenu(tr("&View"), bar);
    Menu_View->setObjectName(QStringLiteral("Menu_View"));
    bar->insertMenu(parts_.viewMenuBefore->menuAction(), Menu_View);

    // The zoom entries (0: fit to window) and the aspect entries.
    struct ZoomEntry {
        const char* caption;
        const char* name;
        QAction* ViewController::*action;
        int percent;
    };
    static constexpr ZoomEntry kZooms[] = {
        {QT_TR_NOOP("&Zoom 100 %"), "Menu_View_Zoom100", &ViewController::Menu_View_Zoom100, 100},
        {QT_TR_NOOP("Zoom &150 %"), "Menu_View_Zoom150", &ViewController::Menu_View_Zoom150, 150},
        {QT_TR_NOOP("Zoom &200 %"), "Menu_View_Zoom200", &ViewController::Menu_View_Zoom200, 200},
        {QT_TR_NOOP("&Fit to window"), "Menu_View_ZoomFit", &ViewController::Menu_View_ZoomFit, 0},
    };
    auto* zooms = new QActionGroup(this);
    for (const ZoomEntry& entry : kZooms) {
        QAction* action = checkable(Menu_View, tr(entry.caption), entry.name, zooms);
        this->*entry.action = action;
        const int percent = entry.percent;
        run(action, [this, percent] { percent == 0 ? setFitToWindow() : setZoom(percent); });
    }
    Menu_View_Zoom100->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    Menu_View_ZoomIn = Menu_View->addAction(tr("Zoom &in"));
    Menu_View_ZoomIn->setObjectName(QStringLiteral("Menu_View_ZoomIn"));
    // Ctrl+= as well: on many keyboards "+" needs Shift, and Ctrl+Shift+=
    // is what the key then reports.
    Menu_View_ZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    run(Menu_View_ZoomIn, [this] { zoomIn(); });
    Menu_View_ZoomOut = Menu_View->addAction(tr("Zoom &out"));
    Menu_View_ZoomOut->setObjectName(QStringLiteral("Menu_View_ZoomOut"));
    Menu_View_ZoomOut->setShortcut(QKeySequence::ZoomOut);
    run(Menu_View_ZoomOut, [this] { zoomOut(); });

    Menu_View->addSeparator();
    QMenu* aspect = Menu_View->addMenu(tr("&Aspect"));
    aspect->setObjectName(QStringLiteral("Menu_View_Aspect"));
    struct AspectEntry {
        const char* caption;
        const char* name;
        QAction* ViewController::*action;
        Aspect aspect;
    };
    static constexpr AspectEntry kAspects[] = {
        {QT_TR_NOOP("&Pixels 1:1"), "Menu_View_AspectPixels",
         &ViewController::Menu_View_AspectPixels, Aspect::Pixels},
        {QT_TR_NOOP("&4:3"), "Menu_View_Aspect4To3", &ViewController::Menu_View_Aspect4To3,
         Aspect::FourThree},
        {QT_TR_NOOP("1&6:9"), "Menu_View_Aspect16To9", &ViewController::Menu_View_Aspect16To9,
         Aspect::SixteenNine},
    };
    auto* aspects = new QActionGroup(this);
    for (const AspectEntry& entry : kAspects) {
        QAction* action = checkable(aspect, tr(entry.caption), entry.name, aspects);
        this->*entry.action = action;
        const Aspect shape = entry.aspect;
        run(action, [this, shape] { setAspect(shape); });
    }

    Menu_View->addSeparator();
    Menu_View_FullScreen =
        checkable(Menu_View, tr("F&ull screen"), "Menu_View_FullScreen", nullptr);
    Menu_View_FullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    run(Menu_View_FullScreen, [this] { setFullScreen(!view_.fullScreen); });
    Menu_View_ShowHandset =
        checkable(Menu_View, tr("Show &handset"), "Menu_View_ShowHandset", nullptr);
    run(Menu_View_ShowHandset, [this] { setShowHandset(!view_.showHandset); });

    Menu_Edit_CopyPicture = new QAction(tr("&Copy picture"), parts_.editMenu);
    Menu_Edit_CopyPicture->setObjectName(QStringLiteral("Menu_Edit_CopyPicture"));
    Menu_Edit_CopyPicture->setShortcut(QKeySequence::Copy);
    parts_.editMenu->addAction(Menu_Edit_CopyPicture);
    run(Menu_Edit_CopyPicture, [this] { copyPicture(); });

    Menu_File_QuickScreenshot = new QAction(tr("&Quick screenshot"), this);
    Menu_File_QuickScreenshot->setObjectName(QStringLiteral("Menu_File_QuickScreenshot"));
    Menu_File_QuickScreenshot->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    parts_.fileMenu->insertAction(parts_.quickScreenshotBefore, Menu_File_QuickScreenshot);
    run(Menu_File_QuickScreenshot, [this] { quickScreenshot(); });
}

void ViewController::loadSettings() {
    const SettingsKey key;
    apply(loadViewSettings(key), false);
}

void ViewController::setZoom(int percent) {
    ViewSettings view = view_;
    view.scale.fit = false;
    view.scale.zoomPercent = percent;
    apply(view);
}

void ViewController::setFitToWindow() {
    ViewSettings view = view_;
    view.scale.fit = true;
    apply(view);
}

int ViewController::lastZoom() const {
    return view_.scale.fit ? fixedZoom_ : view_.scale.zoomPercent;
}

void ViewController::zoomIn() {
    const auto next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), lastZoom());
    setZoom(next == std::end(kZoomSteps) ? kZoomSteps[std::size(kZoomSteps) - 1] : *next);
}

void ViewController::zoomOut() {
    const auto at = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), lastZoom());
    setZoom(at == std::begin(kZoomSteps) ? kZoomSteps[0] : *(at - 1));
}

void ViewController::setAspect(Aspect aspect) {
    ViewSettings view = view_;
    view.scale.aspect = aspect;
    apply(view);
}

void ViewController::setFullScreen(bool on) {
    ViewSettings view = view_;
    view.fullScreen = on;
    apply(view);
}

void ViewController::setShowHandset(bool on) {
    ViewSettings view = view_;
    view.showHandset = on;
    apply(view);
}

void ViewController::apply(const ViewSettings& view, bool save) {
    view_ = view;
    if (!view_.scale.fit) fixedZoom_ = view_.scale.zoomPercent;
    if (view_.fullScreen && !inFullScreen_) enterFullScreen();
    if (!view_.fullScreen && inFullScreen_) leaveFullScreen();
    if (inFullScreen_)
        placeFullScreen();
    else
        placeWindowed();
    markMenu();
    if (save) {
        SettingsKey key;
        saveViewSettings(key, view_);
        key.Close();
    }
}

void ViewController::markMenu() {
    const PictureScale& scale = view_.scale;
    Menu_View_ZoomFit->setChecked(scale.fit);
    Menu_View_Zoom100->setChecked(!scale.fit && scale.zoomPercent == 100);
    Menu_View_Zoom150->setChecked(!scale.fit && scale.zoomPercent == 150);
    Menu_View_Zoom200->setChecked(!scale.fit && scale.zoomPercent == 200);
    Menu_View_AspectPixels->setChecked(scale.aspect == Aspect::Pixels);
    Menu_View_Aspect4To3->setChecked(scale.aspect == Aspect::FourThree);
    Menu_View_Aspect16To9->setChecked(scale.aspect == Aspect::SixteenNine);
    Menu_View_FullScreen->setChecked(view_.fullScreen);
    Menu_View_ShowHandset->setChecked(view_.showHandset);
}

// The picture's frame grows by as much as the picture; whatever stands right
// of it or below it moves by as much.
void ViewController::placeWindowed() {
    QLayout* layout = window_.layout();
    QSize panel;
    if (view_.scale.fit) {
        // The window is resizable and never smaller than designed.
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        client_->setMinimumSize(designClient_);
        client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A fixed size leaves its bounds on the window itself.
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        panel = designPanel_.size() + (client_->size() - designClient_);
    } else {
        panel = scaledPictureSize(view_.scale) + QSize(2, 2);
        client_->setFixedSize(designClient_ + (panel - designPanel_.size()));
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    const QSize grown = panel - designPanel_.size();
    for (const Placed& placed : design_) {
        QPoint pos = placed.pos;
        if (pos.x() > designPanel_.right()) pos.rx() += grown.width();
        if (pos.y() > designPanel_.bottom()) pos.ry() += grown.height();
        placed.widget->move(pos);
    }
    parts_.pictureFrame->resize(panel);
    parts_.picture->setScale(view_.scale);
    parts_.picture->move(1, 1);
    if (view_.scale.fit) parts_.picture->resize(panel - QSize(2, 2));
}

// The picture alone, as large as the screen allows with black bars; the
// handset at the right edge when asked for, the Direct indicator in the
// top left corner.
void ViewController::placeFullScreen() {
    const QSize area = client_->size();
    QWidget* pictures = parts_.handsetPictures;
    QScrollBar* scrollBar = parts_.handsetScrollBar;
    int pictureWidth = area.width();
    for (QWidget* handset : {static_cast<QWidget*>(scrollBar), pictures}) {
        if (handset) handset->setVisible(view_.showHandset);
    }
    if (view_.showHandset && pictures) {
        pictures->move(area.width() - pictures->width(), 0);
        scrollBar->move(pictures->x() - scrollBar->width(), 0);
        pictureWidth = scrollBar->x();
    }
    parts_.pictureFrame->setGeometry(0, 0, pictureWidth, area.height());
    PictureScale scale = view_.scale;
    scale.fit = true;
    parts_.picture->setScale(scale);
    parts_.picture->setGeometry(0, 0, pictureWidth, area.height());
    parts_.directMode->move(kFullScreenMargin, kFullScreenMargin);
    parts_.directMode->raise();
    Notice->raise();
}

void ViewController::enterFullScreen() {
    inFullScreen_ = true;
    for (Placed& placed : design_) {
        placed.shown = !placed.widget->isHidden();
        const bool keep =
            placed.widget == parts_.pictureFrame || placed.widget == parts_.directMode;
        if (!keep) placed.widget->hide();
    }
    window_.menuBar()->hide();
    parts_.pictureFrame->setFrameStyle(QFrame::NoFrame);
    QPalette black = client_->palette();
    black.setColor(QPalette::Window, Qt::black);
    client_->setPalette(black);
    client_->setAutoFillBackground(true);
    window_.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    client_->setMinimumSize(1, 1);
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_.setMinimumSize(1, 1);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    normalGeometry_ = window_.geometry();
    // A window not shown yet only records the state for its showing: a
    // script's run loads the settings of a window it never shows.
    if (window_.isVisible())
        window_.showFullScreen();
    else
        window_.setWindowState(window_.windowState() | Qt::WindowFullScreen);
    // Without a window manager to act on the full-screen state (a bare X
    // server), the window takes the screen itself.
    if (QScreen* screen = window_.screen()) window_.setGeometry(screen->geometry());
    // The keyboard keeps operating the receiver.
    parts_.pictureFrame->setFocus();
}

void ViewController::leaveFullScreen() {
    inFullScreen_ = false;
    for (const Placed& placed : design_) placed.widget->setVisible(placed.shown);
    window_.menuBar()->show();
    parts_.pictureFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    client_->setPalette(QPalette());
    client_->setAutoFillBackground(false);
    window_.showNormal();
    if (normalGeometry_.isValid()) window_.move(normalGeometry_.topLeft());
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        if (inFullScreen_)
            placeFullScreen();
        else if (view_.scale.fit)
            placeWindowed();
    }
    return QObject::eventFilter(watched, event);
}

void ViewController::copyPicture() {
    QApplication::clipboard()->setImage(parts_.decoder->Image1().copy());
}

QString ViewController::quickScreenshot() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString profile = ProfileCount > 0 ? currentConnectionProfile().Name : QString();
    const QString path = saveQuickScreenshot(parts_.decoder->Image1(), folder, profile,
                                             QDateTime::currentDateTime());
    WriteLog(tr("Quick screenshot saved to %1").arg(path));
    showNotice(tr("Screenshot saved to %1").arg(path));
    return path;
}

void ViewController::showNotice(const QString& text) {
    Notice->setText(text);
    Notice->adjustSize();
    // Below the picture, right of the traffic panels; on the picture's
    // bottom edge in full screen.
    const QRect picture = parts_.pictureFrame->geometry();
    if (inFullScreen_) {
        Notice->move(kFullScreenMargin, picture.bottom() - Notice->height() - kFullScreenMargin);
    } else {
        const QRect traffic = parts_.trafficPanel->geometry();
        Notice->move(traffic.right() + kFullScreenMargin, traffic.top());
    }
    Notice->show();
    Notice->raise();
    noticeTimer_->start();
}

}  // namespace nimbrel
