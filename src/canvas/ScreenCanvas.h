#pragma once

#include <QString>
#include <QWidget>

class QPaintEvent;

namespace nimbrel {

class OsdDecoder;

// The 720 x 576 picture area: shows the decoder's visible image, repainting
// only the rectangle that a pass changed, and puts status texts on it.
class ScreenCanvas : public QWidget {
    Q_OBJECT

public:
    explicit ScreenCanvas(OsdDecoder& decoder, QWidget* parent = nullptr);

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OsdDecoder& decoder_;
    QString statusText_;
};

}  // namespace nimbrel
