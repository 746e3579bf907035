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
    showCount(caption, QColor());
}

void TrafficPanel::showCount(const QString& caption, const QColor& colour) {
    setText(caption);
    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 colour.isValid() ? colour : QApplication::palette().color(QPalette::Button));
    setPalette(pal);
}

QColor TrafficPanel::background() const {
    return palette().color(QPalette::Window);
}

}  // namespace nimbrel
