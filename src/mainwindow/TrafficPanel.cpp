/*
 * Shows a byte count on a raised label, lit in a given colour or in the desktop's button face.
 * Each showCount() and setSpokenName() rebuilds the spoken words, and nothing is announced until a
 * spoken name is set.
 */
#include "mainwindow/TrafficPanel.h"

#include <QApplication>
#include <QPalette>

namespace nimbrel {

TrafficPanel::TrafficPanel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    // Starts unlit: an invalid colour selects the button face.
    showCount(caption, QColor());
}

void TrafficPanel::showCount(const QString& caption, const QColor& colour) {
    setText(caption);
    // Read from the application's palette, not the label's own, so a panel that was lit gets the
    // desktop's button colours back when it goes unlit.
    const QPalette desktop = QApplication::palette();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : desktop.color(QPalette::Button));
    pal.setColor(QPalette::WindowText,
                 colour.isValid() ? QColor(Qt::black) : desktop.color(QPalette::ButtonText));
    setPalette(pal);
    describe();
}

QColor TrafficPanel::background() const {
    return palette().color(QPalette::Window);
}

void TrafficPanel::setSpokenName(const QString& name) {
    spokenName_ = name;
    describe();
}

void TrafficPanel::describe() {
    if (spokenName_.isEmpty()) return;
    // "Xmt=1.5 KB": the count after the '='.
    const QString words = tr("%1: %2",
                             "a traffic panel for a screen reader: what it counts, "
                             "the count (\"Sent: 1.5 KB\")")
                              .arg(spokenName_, text().section(u'=', 1));
    // Only a change is announced: the panel is refreshed ten times a second.
    if (words != accessibleName()) setAccessibleName(words);
}

}  // namespace nimbrel
