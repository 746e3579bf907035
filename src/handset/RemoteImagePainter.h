#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>

#include "handset/HandsetTable.h"

class QPainter;

namespace nimbrel {

// How one button looks at a moment: at rest, under the pointer, or held down.
enum class ButtonState : quint8 { Normal, Hover, Pressed };

// Draws a handset picture from the button table at `ratio` device pixels per
// picture pixel (the image carries that ratio, so it is the picture's size in
// device-independent pixels). Every button is drawn as a shape inside the
// part of its rectangle that the hit test gives to it, so a click on what the
// user sees reaches that button. Outside the handset's rounded body the image
// is transparent: whoever shows it chooses the surround. `dimmed` draws every
// button faded, for a handset whose keys cannot reach the receiver now.
QImage paintHandsetPicture(HandsetPicture picture, qreal ratio = 1.0, bool dimmed = false);

// Draws one button in `state` in picture pixels, over a picture from
// paintHandsetPicture with the same `dimmed`; covers exactly the button's
// shape as that picture drew it.
void paintHandsetButton(QPainter& p, HandsetPicture picture, int row, ButtonState state,
                        bool dimmed);

// The outline of a button's shape in picture pixels; empty where the picture
// has no such button.
QPainterPath handsetButtonShape(HandsetPicture picture, int row);

// A point well inside the button's shape, in picture pixels.
QPointF handsetButtonCentre(HandsetPicture picture, int row);

// The font of a button's label: its group's size (digits, OK, words), smaller
// only as far as the label must shrink to fit its shape, never below the
// group's smallest readable size.
QFont handsetLabelFont(HandsetPicture picture, int row);
// The text the picture writes on a button: its label, or the label's short
// form where no readable size fits the whole word; empty for symbols.
QString handsetLabelText(HandsetPicture picture, int row);

// The colour of the handset's body, between the buttons.
QColor handsetBodyColour();

}  // namespace nimbrel
