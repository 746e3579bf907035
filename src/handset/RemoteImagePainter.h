#pragma once

#include <QColor>
#include <QImage>

#include "handset/HandsetTable.h"

namespace nimbrel {

// Draws a handset picture from the button table: the handset's body, the
// navigation ring, and every button filling its rectangle with its label or
// symbol. Rows are painted last to first so that where rectangles overlap the
// button on top is the one the hit test finds. Used by the program that makes
// the pictures, and by the tests that check the shipped pictures against the
// table.
QImage paintHandsetPicture(HandsetPicture picture);

// The colour of the handset's body, between the buttons.
QColor handsetBodyColour();

}  // namespace nimbrel
