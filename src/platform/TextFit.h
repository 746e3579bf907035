#pragma once

#include <QSize>
#include <QString>
#include <vector>

class QComboBox;
class QWidget;

namespace nimbrel {

// How many pixels `control` (a label, button, check box or combo box) lacks
// to show its whole text, or every entry of a combo box, in the font it has,
// across and down; zero or less when it fits. Any other widget fits.
QSize textShortfall(const QWidget* control);

// Whether `combo` shows `text` whole in its field.
bool showsWhole(const QComboBox* combo, const QString& text);

// Lets every label, button, check box and combo box under `window` show its
// whole text at the fonts of this desktop, keeping the designed places where
// the text fits: a control that lacks room grows to the right (and down) just
// as far as its text needs, a control that runs into a neighbour only because
// of spare room of its own is trimmed to its text, and a neighbour still in
// the way moves right just clear of it. A container whose children no longer
// fit grows with them, up to the window. Texts that a control will show later
// (a button's other caption) are given in `alsoShown`, as control and text.
struct LaterText {
    QWidget* control;
    QString text;
};
void fitTexts(QWidget* window, const std::vector<LaterText>& alsoShown = {});

}  // namespace nimbrel
