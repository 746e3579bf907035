#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

#include "mainwindow/ViewSettings.h"
#include "mainwindow/WindowPlacement.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QScrollBar;
class QTimer;
class QWidget;

namespace nimbrel {

class OsdDecoder;
class Settings;
class ScreenCanvas;

// What the View menu works on, handed over by the window that owns it all.
// Every member is set, from the window's own named members: a control that
// is renamed or removed fails to compile here rather than switch a feature
// off.
struct ViewParts {
    QMainWindow* window;
    QWidget* client;       // the window's client area
    QFrame* pictureFrame;  // the lowered frame around the picture
    ScreenCanvas* picture;
    const OsdDecoder* decoder;  // its visible image is what is copied and saved
    QWidget* directMode;        // kept in a corner of the full-screen picture
    QWidget* trafficPanel;      // the screenshot notice stands right of it
    QMenu* fileMenu;
    QAction* quickScreenshotBefore;  // the File entry the quick screenshot precedes
    QMenu* editMenu;
    QMenu* viewMenuBefore;  // the menu the View menu precedes
    QScrollBar* handsetScrollBar;
    QWidget* handsetPictures;
    Settings* settings;  // the core's, where the view is remembered
};

// The main window's View menu and what it changes: the picture's zoom and
// aspect, full screen with the handset beside the picture or not, and the
// picture's copy and quick screenshot. The handset and the controls keep
// their size; the picture area and the window grow, and whatever stands right
// of or below the picture moves with its edge. Every change is remembered in
// the settings store at once.
class ViewController : public QObject {
    Q_OBJECT
public:
    // Built after the window's controls and menus, which it adds to; a child
    // of the window.
    explicit ViewController(const ViewParts& parts);

    const ViewSettings& view() const { return view_; }

    // The remembered view, applied at the window's first showing.
    void loadSettings();

    // Before the first showing: the frame where the window is designed to
    // stand, or the nearest place on the available screen area.
    void placeAtStart();
    // The zoom steps the screen has room for, ascending (never empty).
    std::vector<int> zoomStepsThatFit() const;
    // The window's own shortcuts as (action, keys) rows, for the Help menu.
    QList<QAction*> shortcutActions() const;

    void setZoom(int percent);
    void setFitToWindow();
    void zoomIn();
    void zoomOut();
    void setAspect(Aspect aspect);
    void setFullScreen(bool on);
    void setShowHandset(bool on);
    // "Copy picture": the 720 x 576 visible image onto the clipboard.
    void copyPicture();
    // "Quick screenshot": gives the saved file's path.
    QString quickScreenshot();
    // A short message over the window that goes by itself, readable on any
    // background; never modal.
    void showNotice(const QString& text);
    // Remember where the window is now as the place to come back to.
    void rememberPlace();

    QMenu* Menu_View;
    QAction* Menu_View_Zoom100;
    QAction* Menu_View_Zoom150;
    QAction* Menu_View_Zoom200;
    QAction* Menu_View_ZoomFit;
    QAction* Menu_View_ZoomIn;
    QAction* Menu_View_ZoomOut;
    QAction* Menu_View_AspectPixels;
    QAction* Menu_View_Aspect4To3;
    QAction* Menu_View_Aspect16To9;
    QAction* Menu_View_FullScreen;
    QAction* Menu_View_ShowHandset;
    QAction* Menu_View_SmoothScaling;
    QAction* Menu_Edit_CopyPicture;
    QAction* Menu_File_QuickScreenshot;
    // The short message a quick screenshot leaves, no modal box.
    QLabel* Notice;
    // How to leave full screen, shown for a few seconds on entering it.
    QLabel* FullScreenHint;
    // The picture's own menu (right click, or the menu key on the picture).
    QMenu* PictureMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QWidget* widget;
        QPoint pos;
        bool shown;
    };

    QLabel* passingMessage(const QString& name, const QString& spoken, QTimer* timer, int ms);
    void createMenus();
    void measureRoom();
    bool atRightEdge(const Placed& placed) const;
    PictureRoom room() const;
    void fitFrameToArea();
    // Shows `view`, remembers it, and ticks the menu to match.
    void apply(const ViewSettings& view, bool save = true);
    void placeWindowed();
    void placeFullScreen();
    void enterFullScreen();
    void leaveFullScreen();
    void markMenu();
    int lastZoom() const;
    void showFullScreenHint();
    // The frame back on the available area after a change of size, from the
    // place the user left it.
    void keepOnScreen();
    void noteUserMove();
    QRect frameNow() const;
    void moveFrame(QPoint at);
    void settle();
    void checkPlacement();
    void handsetVisible(bool shown);
    QSize designClient() const;

    const ViewParts parts_;
    QMainWindow& window_;
    QWidget* const client_;
    ViewSettings view_;
    int fixedZoom_ = 100;  // the zoom Ctrl+Plus/Minus step from while fitting
    bool inFullScreen_ = false;
    // The window as designed (after fitting its texts): every control's place,
    // the client area and the picture's frame.
    std::vector<Placed> design_;
    QSize designClient_;
    QRect designPanel_;
    int designHandsetLeft_ = 0;  // the client's width without the handset
    // What the picture leaves the controls around it (measureRoom()).
    int neededBelow_ = 0;
    QSize smallestPanel_;
    std::optional<QPoint> normalFramePos_;  // where the frame was before full screen
    // The frame's place as the user left it, and where we last put it: a
    // window moved by us to make room returns home when it gets smaller.
    QPoint homePos_;
    QPoint lastPlaced_;
    bool placed_ = false;
    // For a moment after a placement, the window manager's framing (its
    // title bar, known only once the window is mapped) is checked again.
    bool settling_ = false;
    // Where the frame must go while settling: the start's place, or the
    // place before full screen.
    std::optional<QPoint> target_;
    int settleExtensions_ = 0;  // back from full screen, the frame not yet home
    QTimer* settleTimer_;
    QTimer* settleCheck_;
    QTimer* noticeTimer_;
    QTimer* hintTimer_;
};

}  // namespace nimbrel
