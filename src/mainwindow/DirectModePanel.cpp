#include "mainwindow/DirectModePanel.h"

#include <QMouseEvent>
#include <QPalette>
#include <array>

namespace nimbrel {

namespace {

struct Look {
    QRgb background;
    QRgb text;
    QFrame::Shadow bevel;
};

// Index 0: direct mode off (the design state), 1: on.
constexpr std::array<Look, 2> kLooks{{
    {qRgb(0x00, 0x80, 0x00), qRgb(0xFF, 0xFF, 0xFF), QFrame::Raised},
    {qRgb(0x00, 0xFF, 0x00), qRgb(0x00, 0x00, 0x00), QFrame::Sunken},
}};

}  // namespace

DirectModePanel::DirectModePanel(QWidget* parent) : QLabel(QStringLiteral("Direct"), parent) {
    setObjectName(QStringLiteral("Panel_DirectMode"));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setLineWidth(1);
    setAutoFillBackground(true);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setDirectLook(false);
}

void DirectModePanel::setDirectLook(bool direct) {
    direct_ = direct;
    const Look& look = kLooks[direct ? 1 : 0];
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(look.background));
    pal.setColor(QPalette::WindowText, QColor(look.text));
    setPalette(pal);
    setFrameShadow(look.bevel);
}

void DirectModePanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace nimbrel
