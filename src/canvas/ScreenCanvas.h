#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;
class QPainter;

namespace nimbrel {

class OsdDecoder;

// The shape the receiver's PAL picture is shown in: its 720 pixels a row as
// they are, or stretched to a 4:3 or 16:9 screen (768 or 1024 at 100 %).
enum class Aspect { Pixels, FourThree, SixteenNine };

// How big the picture is shown: a zoom in percent on top of the aspect, or
// as large as the canvas allows (fit), keeping the aspect. `smooth` blends
// neighbouring pixels where the factor is not a whole number; whole factors
// are always drawn pixel for pixel.
struct PictureScale {
    int zoomPercent = 100;
    Aspect aspect = Aspect::Pixels;
    bool fit = false;
    bool smooth = true;

    friend bool operator==(const PictureScale&, const PictureScale&) = default;
};

// The picture's width at 100 % in the given aspect.
int aspectWidth(Aspect aspect);
// The picture's size on screen at a fixed zoom.
QSize scaledPictureSize(const PictureScale& scale);

// The picture area: shows the decoder's 720 x 576 visible image, scaled,
// repainting only the scaled rectangle (rounded outward) of what a pass
// changed, and puts status texts on it. At a fixed zoom the canvas is the
// picture's size; when fitting it takes the size it is given and shows the
// picture centred, black bars around it. Factors that are whole numbers in
// device pixels (100 %, 200 %, a device pixel ratio of 2) are drawn nearest
// neighbour, so the OSD's text stays sharp; other factors smoothly or not, as
// the scale says. At every factor only the changed rectangle is scaled, and a
// partial repaint gives the same pixels as a full one. The image is drawn
// straight to the device, never scaled twice.
class ScreenCanvas : public QWidget {
    Q_OBJECT

public:
    explicit ScreenCanvas(OsdDecoder& decoder, QWidget* parent = nullptr);

    void setScale(const PictureScale& scale);
    const PictureScale& scale() const { return scale_; }
    // Where the picture lies in the canvas.
    QRect pictureRect() const;
    // The canvas rectangle that shows `imageRect` of the picture, rounded
    // outward to whole pixels.
    QRect toCanvas(const QRect& imageRect) const;

    // Replaces the whole picture by `text` in colour `colour` (0x00BBGGRR) on
    // the button-face colour: "Calibri" 24 pt (the system's font where Calibri
    // is missing), centred horizontally and cut on both sides when wider than
    // the picture, its top edge on the middle line (288). It stays until
    // blocks are painted over it.
    void ShowStatusText(const QString& text, quint32 colour);
    // The last status text put on the picture.
    const QString& statusText() const { return statusText_; }

    // Fills the whole picture with the palette's button-face colour.
    void ClearScreen();

    // Shows the picture dimmed with `text` over it, centred, while the picture
    // itself (the decoder's image, what a screenshot saves) stays as it is;
    // an empty text, or a status text, ends it. For the time without a
    // session when the last picture is still worth seeing.
    void setDimmedText(const QString& text);
    const QString& dimmedText() const { return dimmedText_; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintScaled(QPainter& painter, const QRegion& region, const QRect& picture, bool smooth);
    // What a change of `imageRect` repaints on the canvas.
    QRect repaintArea(const QRect& imageRect) const;
    // Whether the canvas's own device blends pixels now.
    bool smoothNow() const;
    void paintDimmed(QPainter& painter, const QRect& picture);
    void describe();

    OsdDecoder& decoder_;
    PictureScale scale_;
    QString statusText_;
    QString dimmedText_;
    QString shownStatus_;  // the status text while it is still on the picture
};

}  // namespace nimbrel
