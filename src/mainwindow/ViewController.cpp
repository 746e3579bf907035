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
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "canvas/ScreenCanvas.h"
#include "canvas/Screenshot.h"
#include "mainwindow/WindowPlacement.h"
#include "osd/OsdDecoder.h"
#include "platform/Dialogs.h"
#include "platform/ScreenAreas.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/SettingsStore.h"

namespace nimbrel {

namespace {

constexpr int kNoticeMs = 6000;
constexpr int kHintMs = 4000;
constexpr int kSettleMs = 2000;
constexpr int kSettleCheckMs = 100;
constexpr int kSettleExtensions = 5;
constexpr int kFullScreenMargin = 8;
// The gap kept between controls, and the tolerance within which a control
// above the picture counts as standing at its right edge.
constexpr int kGap = 8;
// The picture's frame never gets smaller than the picture at half its size.
constexpr QSize kSmallestPanel(kOsdWidth / 2 + 2, kOsdHeight / 2 + 2);
// Where the design puts the window: its client area's top-left corner.
constexpr QPoint kDesignPosition(416, 0);

// The tooltip's colours: made to be read over anything, the black of full
// screen included.
void makeReadable(QLabel* label) {
    label->setPalette(QToolTip::palette());
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setAutoFillBackground(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMargin(6);
    label->setTextFormat(Qt::PlainText);
}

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
      settleTimer_(new QTimer(this)),
      settleCheck_(new QTimer(this)),
      noticeTimer_(new QTimer(this)),
      hintTimer_(new QTimer(this)) {
    designClient_ = client_->size();
    designPanel_ = parts_.pictureFrame->geometry();
    designHandsetLeft_ = parts_.handsetScrollBar->x();
    for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        design_.push_back({child, child->pos(), !child->isHidden()});
    measureRoom();

    Notice = passingMessage(QStringLiteral("Notice"), tr("Notice"), noticeTimer_, kNoticeMs);
    // Escape is not offered: the key map gives it to the receiver (its Exit
    // key), in full screen too.
    FullScreenHint = passingMessage(QStringLiteral("FullScreenHint"),
                                    tr("How to leave full screen"), hintTimer_, kHintMs);
    FullScreenHint->setText(
        tr("Press F11 to leave full screen. Right-click the picture for the menu."));

    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleMs);
    connect(settleTimer_, &QTimer::timeout, this, [this] {
        // A busy desktop may frame the window late: a while longer, but not
        // for ever (a bare X server frames nothing).
        if (window_.isVisible() && frameNow() == window_.geometry() &&
            ++settleExtensions_ < kSettleExtensions) {
            settleTimer_->start();
            return;
        }
        checkPlacement();
        settling_ = false;
        target_.reset();
        settleCheck_->stop();
    });
    // A window manager that keeps the client where it was (static gravity)
    // sends no move when it frames the window: the frame is looked at on a
    // short beat as well while settling.
    settleCheck_->setInterval(kSettleCheckMs);
    connect(settleCheck_, &QTimer::timeout, this, [this] { checkPlacement(); });

    createMenus();
    client_->installEventFilter(this);
    window_.installEventFilter(this);
    parts_.pictureFrame->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(parts_.pictureFrame, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PictureMenu->popup(parts_.pictureFrame->mapToGlobal(at)); });
    connect(parts_.picture, &ScreenCanvas::doubleClicked, this,
            [this] { guarded(&window_, [this] { setFullScreen(!view_.fullScreen); }); });
    markMenu();
}

// A short message over the client area, readable on any background, that
// `timer` hides `ms` after each showing.
QLabel* ViewController::passingMessage(const QString& name, const QString& spoken, QTimer* timer,
                                       int ms) {
    auto* label = new QLabel(client_);
    label->setObjectName(name);
    label->setAccessibleName(spoken);
    makeReadable(label);
    label->hide();
    timer->setSingleShot(true);
    timer->setInterval(ms);
    connect(timer, &QTimer::timeout, label, &QWidget::hide);
    return label;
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
    run(Menu_View_ShowHandset, [this] {
        setShowHandset(!(inFullScreen_ ? view_.showHandset : view_.showHandsetWindowed));
    });

    // Smoothing is the default: at a factor that is not a whole number,
    // nearest neighbour draws some image columns one device pixel wider than
    // others, so the OSD's strokes and letters come out uneven; a slight blur
    // reads better. Whole factors stay sharp either way.
    Menu_View_SmoothScaling =
        checkable(Menu_View, tr("S&mooth scaling"), "Menu_View_SmoothScaling", nullptr);
    run(Menu_View_SmoothScaling, [this] {
        ViewSettings view = view_;
        view.scale.smooth = !view.scale.smooth;
        apply(view);
    });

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

    // The same actions, so that the marks and the disabled steps agree; the
    // one way to the View entries while full screen hides the menu bar.
    PictureMenu = new QMenu(&window_);
    PictureMenu->setObjectName(QStringLiteral("PictureMenu"));
    PictureMenu->addActions({Menu_View_Zoom100, Menu_View_Zoom150, Menu_View_Zoom200,
                             Menu_View_ZoomFit, Menu_View_ZoomIn, Menu_View_ZoomOut});
    PictureMenu->addSeparator();
    PictureMenu->addMenu(aspect);
    PictureMenu->addSeparator();
    PictureMenu->addActions({Menu_View_FullScreen, Menu_View_ShowHandset, Menu_View_SmoothScaling});
    PictureMenu->addSeparator();
    PictureMenu->addActions({Menu_Edit_CopyPicture, Menu_File_QuickScreenshot});
}

// What the controls around the picture leave it when the window is smaller
// than designed: the row above it keeps its left-hand controls clear of the
// ones at its right edge, and the controls under it keep their room.
void ViewController::measureRoom() {
    int lowestBelow = designPanel_.bottom();
    int leftRowEnd = 0;
    int rightRowStart = designPanel_.right();
    for (const Placed& placed : design_) {
        const QRect at(placed.pos, placed.widget->size());
        if (at.top() > designPanel_.bottom()) lowestBelow = std::max(lowestBelow, at.bottom());
        if (at.bottom() >= designPanel_.top()) continue;
        if (atRightEdge(placed))
            rightRowStart = std::min(rightRowStart, at.left());
        else
            leftRowEnd = std::max(leftRowEnd, at.right());
    }
    neededBelow_ = lowestBelow - designPanel_.bottom() + kGap;
    const int narrowest = designPanel_.width() - (rightRowStart - (leftRowEnd + kGap));
    smallestPanel_ = kSmallestPanel.expandedTo(QSize(narrowest, 0));
}

// Above the picture and ending at its right edge: it stays there when the
// picture's width changes.
bool ViewController::atRightEdge(const Placed& placed) const {
    const QRect at(placed.pos, placed.widget->size());
    return at.bottom() < designPanel_.top() && at.right() >= designPanel_.right() - kGap &&
           at.right() <= designPanel_.right();
}

PictureRoom ViewController::room() const {
    return {designClient(), designPanel_, neededBelow_, smallestPanel_};
}

QList<QAction*> ViewController::shortcutActions() const {
    QList<QAction*> actions;
    for (QAction* action : window_.actions()) {
        if (!action->shortcut().isEmpty()) actions << action;
    }
    return actions;
}

void ViewController::loadSettings() {
    apply(viewSettingsFrom(*parts_.settings), false);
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
    const std::vector<int> steps = zoomStepsThatFit();
    if (steps.empty()) return;
    const auto next = std::upper_bound(steps.begin(), steps.end(), lastZoom());
    setZoom(next == steps.end() ? steps.back() : *next);
}

void ViewController::zoomOut() {
    const auto at = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), lastZoom());
    setZoom(at == std::begin(kZoomSteps) ? kZoomSteps[0] : *(at - 1));
}

// The window as designed, less the handset's strip when it is hidden.
QSize ViewController::designClient() const {
    if (view_.showHandsetWindowed) return designClient_;
    return {designHandsetLeft_, designClient_.height()};
}

// What the frame adds to the picture at any zoom: the window manager's frame,
// the menu bar, the controls around the picture and the picture's own frame.
std::vector<int> ViewController::zoomStepsThatFit() const {
    const QScreen* screen = window_.screen();
    if (!screen) return {std::begin(kZoomSteps), std::end(kZoomSteps)};
    const QSize frame = window_.frameGeometry().size() - window_.size();
    const QSize menu(0, window_.menuBar()->isVisible() || !inFullScreen_
                            ? window_.menuBar()->sizeHint().height()
                            : 0);
    const QSize chrome = frame + menu + designClient() - designPanel_.size() + QSize(2, 2);
    return nimbrel::zoomStepsThatFit(chrome, view_.scale.aspect,
                                     screen->availableGeometry().size());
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

// Full screen and the window each keep their own choice: the picture alone
// fills the screen best, while the window shows the handset as designed.
void ViewController::setShowHandset(bool on) {
    ViewSettings view = view_;
    (inFullScreen_ ? view.showHandset : view.showHandsetWindowed) = on;
    apply(view);
}

void ViewController::apply(const ViewSettings& view, bool save) {
    // Before the size changes: where the user left the window is home.
    noteUserMove();
    view_ = view;
    // A step the screen has no room for gives the largest one it has: the
    // window never grows past the available area. A screen too small for
    // even the smallest (a laptop's, or one at twice the scale) gets the
    // window at the size of the screen, with the picture fitted to it.
    if (!view_.scale.fit) {
        const std::vector<int> steps = zoomStepsThatFit();
        const auto fits = std::upper_bound(steps.begin(), steps.end(), view_.scale.zoomPercent);
        if (steps.empty()) {
            view_.scale.fit = true;
        } else {
            view_.scale.zoomPercent = fits == steps.begin() ? steps.front() : *(fits - 1);
            fixedZoom_ = view_.scale.zoomPercent;
        }
    }
    if (view_.fullScreen && !inFullScreen_) enterFullScreen();
    const bool leaving = !view_.fullScreen && inFullScreen_;
    if (leaving) leaveFullScreen();
    if (inFullScreen_) {
        placeFullScreen();
    } else {
        placeWindowed();
        // Just back from full screen the window manager restores the place
        // it took, and the frame's margins are not known again yet.
        if (!leaving) {
            fitFrameToArea();
            keepOnScreen();
        }
    }
    markMenu();
    if (save) {
        putViewSettings(*parts_.settings, view_);
        parts_.settings->save(kViewRows);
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
    Menu_View_SmoothScaling->setChecked(scale.smooth);
    Menu_View_ShowHandset->setChecked(inFullScreen_ ? view_.showHandset
                                                    : view_.showHandsetWindowed);
    // The steps the screen has no room for are there, but cannot be chosen.
    const std::vector<int> steps = zoomStepsThatFit();
    const auto fits = [&steps](int percent) {
        return std::find(steps.begin(), steps.end(), percent) != steps.end();
    };
    Menu_View_Zoom100->setEnabled(fits(100));
    Menu_View_Zoom150->setEnabled(fits(150));
    Menu_View_Zoom200->setEnabled(fits(200));
    const QString tooBig = tr("Larger than the screen");
    for (QAction* step : {Menu_View_Zoom100, Menu_View_Zoom150, Menu_View_Zoom200}) {
        step->setStatusTip(step->isEnabled() ? QString() : tooBig);
        step->setToolTip(step->isEnabled() ? step->text() : tooBig);
    }
    Menu_View_ZoomIn->setEnabled(!steps.empty() &&
                                 (view_.scale.fit || view_.scale.zoomPercent < steps.back()));
}

// The picture's frame grows by as much as the picture; whatever stands right
// of it or below it moves by as much.
void ViewController::placeWindowed() {
    QLayout* layout = window_.layout();
    const QSize design = designClient();
    handsetVisible(view_.showHandsetWindowed);
    QSize panel;
    if (view_.scale.fit) {
        // The window is resizable, down to the picture at half its size.
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        client_->setMinimumSize(smallestClient(room()));
        client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A fixed size leaves its bounds on the window itself.
        window_.setMinimumSize(0, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        panel = panelForClient(room(), client_->size());
    } else {
        panel = scaledPictureSize(view_.scale) + QSize(2, 2);
        client_->setFixedSize(design + (panel - designPanel_.size()));
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    const QSize grown = panel - designPanel_.size();
    for (const Placed& placed : design_) {
        QPoint pos = placed.pos;
        if (pos.x() > designPanel_.right() || atRightEdge(placed)) pos.rx() += grown.width();
        if (pos.y() > designPanel_.bottom()) pos.ry() += grown.height();
        placed.widget->move(pos);
    }
    parts_.pictureFrame->resize(panel);
    parts_.picture->setScale(view_.scale);
    parts_.picture->move(1, 1);
    if (view_.scale.fit) parts_.picture->resize(panel - QSize(2, 2));
    // The new size now, not at the next turn: the frame is placed from it.
    layout->activate();
}

void ViewController::handsetVisible(bool shown) {
    for (QWidget* handset :
         {static_cast<QWidget*>(parts_.handsetScrollBar), parts_.handsetPictures}) {
        if (handset) handset->setVisible(shown);
    }
}

void ViewController::placeAtStart() {
    const QSize frame = frameNow().size();
    const QPoint at = placeFrame(QRect(kDesignPosition, frame), availableAreas(window_));
    // Before the window is mapped nobody knows how tall the window manager's
    // title bar will be: settle() looks again once it is framed.
    window_.move(at);
    homePos_ = lastPlaced_ = at;
    placed_ = true;
    settle();
}

void ViewController::rememberPlace() {
    homePos_ = lastPlaced_ = frameNow().topLeft();
    placed_ = true;
}

// The window manager learns the frame's size only once the window is mapped,
// and a zoom changes it at once: for a moment after either, each move or
// resize of the window checks the frame again.
void ViewController::settle() {
    settling_ = true;
    settleExtensions_ = 0;
    settleTimer_->start();
    settleCheck_->start();
}

void ViewController::checkPlacement() {
    if (!settling_ || inFullScreen_ || window_.isMinimized() || !window_.isVisible()) return;
    if (target_) {
        // Once framed (or on the last beat, with no window manager to frame
        // it), and again on each beat while it is elsewhere: the window
        // manager's own placing may come late.
        const bool framed = frameNow() != window_.geometry();
        if (!framed && settleTimer_->isActive()) return;
        if (frameNow().topLeft() != *target_) moveFrame(*target_);
        return;
    }
    if (frameNow() == window_.geometry()) {
        // Not framed yet, as far as Qt knows: it reads the frame's size
        // again when the window system reports a change, so ask for the
        // same place once more.
        if (QWindow* handle = window_.windowHandle()) handle->setGeometry(handle->geometry());
        return;
    }
    fitFrameToArea();
    const QPoint at = placeFrame(frameNow(), availableAreas(window_));
    if (at == frameNow().topLeft()) return;
    lastPlaced_ = at;
    moveFrame(at);
}

// The frame as the window system has it now. The widget keeps the frame's
// margins from its last move or resize, and a window manager that frames the
// window without moving the client sends neither: the title bar would then
// stay unknown, and off the screen, for good. The native window reads the
// margins again whenever the window manager announces new ones.
QRect ViewController::frameNow() const {
    if (const QWindow* handle = window_.windowHandle(); handle && window_.isVisible())
        return handle->frameGeometry();
    return window_.frameGeometry();
}

// QWidget::move() takes the frame's corner but places the client by the
// widget's own idea of the margins, which may be stale (see frameNow()); the
// native window places the frame itself.
void ViewController::moveFrame(QPoint at) {
    if (QWindow* handle = window_.windowHandle(); handle && window_.isVisible())
        handle->setFramePosition(at);
    else
        window_.move(at);
}

// Moved by the user since we placed it: that is home now.
void ViewController::noteUserMove() {
    if (!window_.isVisible() || inFullScreen_ || window_.isMinimized()) return;
    if (!placed_) rememberPlace();
    if (frameNow().topLeft() != lastPlaced_) homePos_ = lastPlaced_ = frameNow().topLeft();
}

// A window that fits its picture to it is never larger than the available
// area, its frame included: the frame is known only once the window manager
// has framed the window, so this is asked again then.
void ViewController::fitFrameToArea() {
    const QScreen* screen = window_.screen();
    if (!view_.scale.fit || inFullScreen_ || !screen) return;
    // From the margins rather than the frame's size: the frame's size comes
    // back from the window system a moment after a resize, and a second look
    // before then must not take the same excess off again.
    const QWindow* handle = window_.windowHandle();
    const QMargins margins = handle && window_.isVisible() ? handle->frameMargins() : QMargins();
    const QSize area = screen->availableGeometry().size() -
                       QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize size = window_.size();
    if (size.width() <= area.width() && size.height() <= area.height()) return;
    const QSize client = client_->size() - (size - size.boundedTo(area));
    const QSize snug = snugClient(room(), client, view_.scale.aspect);
    window_.resize(size.boundedTo(area) - (client - snug));
}

void ViewController::keepOnScreen() {
    if (!window_.isVisible() || inFullScreen_ || window_.isMinimized()) return;
    if (!placed_) rememberPlace();
    const QRect frame(homePos_, frameNow().size());
    const QPoint at = placeFrame(frame, availableAreas(window_));
    lastPlaced_ = at;
    if (at != frameNow().topLeft()) moveFrame(at);
    settle();
}

// The picture alone, as large as the screen allows with black bars; the
// handset at the right edge when asked for, the Direct indicator in the
// top left corner.
void ViewController::placeFullScreen() {
    const QSize area = client_->size();
    QWidget* pictures = parts_.handsetPictures;
    QScrollBar* scrollBar = parts_.handsetScrollBar;
    int pictureWidth = area.width();
    handsetVisible(view_.showHandset);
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
    FullScreenHint->adjustSize();
    FullScreenHint->move((pictureWidth - FullScreenHint->width()) / 2, 3 * kFullScreenMargin);
    FullScreenHint->raise();
    Notice->raise();
}

void ViewController::showFullScreenHint() {
    FullScreenHint->show();
    FullScreenHint->raise();
    hintTimer_->start();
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
    // Where the frame stands (Qt's pos() is the frame's), to come back to
    // exactly.
    normalFramePos_.reset();
    if (window_.isVisible()) normalFramePos_ = frameNow().topLeft();
    settling_ = false;
    // The window manager's full-screen state: it takes the title bar and
    // the panels away, and knows to give the place back. A window not
    // shown yet only records the state for its showing: a script's run
    // loads the settings of a window it never shows.
    if (window_.isVisible())
        window_.showFullScreen();
    else
        window_.setWindowState(window_.windowState() | Qt::WindowFullScreen);
    // The keyboard keeps operating the receiver.
    parts_.pictureFrame->setFocus();
    showFullScreenHint();
}

void ViewController::leaveFullScreen() {
    inFullScreen_ = false;
    // The Direct box shows the connection's state, which may have changed.
    for (const Placed& placed : design_) {
        if (placed.widget != parts_.directMode) placed.widget->setVisible(placed.shown);
    }
    window_.menuBar()->show();
    parts_.pictureFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    client_->setPalette(QPalette());
    client_->setAutoFillBackground(false);
    FullScreenHint->hide();
    window_.showNormal();
    // placeWindowed() gives the size back. The frame goes back where it stood, once the window
    // manager has given the frame back: a move() measured against the frameless full-screen window
    // would land off by the frame's width.
    if (normalFramePos_) {
        homePos_ = lastPlaced_ = *normalFramePos_;
        target_ = normalFramePos_;
        settle();
    }
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                event->type() == QEvent::WindowActivate))
        checkPlacement();
    if (watched == &window_ && event->type() == QEvent::ScreenChangeInternal) markMenu();
    if (watched == client_ && event->type() == QEvent::Resize) {
        if (inFullScreen_)
            placeFullScreen();
        else if (view_.scale.fit)
            placeWindowed();
    }
    return QObject::eventFilter(watched, event);
}

void ViewController::copyPicture() {
    QApplication::clipboard()->setImage((*parts_.decoder).Image1().copy());
    showNotice(tr("Picture copied"));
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
