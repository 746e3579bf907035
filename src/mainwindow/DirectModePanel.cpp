/*
 * Draws the direct-mode indicator as a bold, centred label whose colours and bevel come from a
 * two-entry look table. Left clicks released inside it, and unmodified Space or Enter, become the
 * clicked signal. setDirectLook is the only place the state changes: it repaints, renews the
 * spoken name through describe, and tells accessibility clients when the state really changed.
 * paintEvent adds a focus frame so keyboard users can see where Tab stopped.
 */
#include "mainwindow/DirectModePanel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <array>

namespace nimbrel {

namespace {

struct Look {
    QRgb background;
    QRgb text;
    QFrame::Shadow bevel;
};

// Index 0: direct mode off (the design state), 1: on. The indicator's own
// colours, on light and dark desktops alike.
constexpr std::array<Look, 2> kLooks{{
    {qRgb(0x00, 0x80, 0x00), qRgb(0xFF, 0xFF, 0xFF), QFrame::Raised},
    {qRgb(0x00, 0xFF, 0x00), qRgb(0x00, 0x00, 0x00), QFrame::Sunken},
}};

}  // namespace

DirectModePanel::DirectModePanel(QWidget* parent) : QLabel(tr("Direct"), parent) {
    setObjectName(QStringLiteral("Panel_DirectMode"));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setLineWidth(1);
    setAutoFillBackground(true);
    // Reachable from the keyboard: Tab to it, Space or Enter toggles.
    setFocusPolicy(Qt::StrongFocus);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // Starts in the off look; direct_ is already false, so no accessibility event goes out here.
    setDirectLook(false);
}

void DirectModePanel::setDirectLook(bool direct) {
    // Compared before the store, so a repeated call with the same value repaints but announces
    // nothing.
    const bool changed = direct != direct_;
    direct_ = direct;
    const Look& look = kLooks[direct ? 1 : 0];
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(look.background));
    pal.setColor(QPalette::WindowText, QColor(look.text));
    setPalette(pal);
    setFrameShadow(look.bevel);
    describe();
    if (changed) {
        QAccessible::State state;
        // The state object names the flag that changed, not its new value; clients ask the widget
        // for the value.
        state.checked = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

void DirectModePanel::describe() {
    const QString words = direct_ ? tr("Direct mode on") : tr("Direct mode off");
    setAccessibleName(words);
}

void DirectModePanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press dragged out of the label and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void DirectModePanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Keypad Enter carries KeypadModifier, so it counts as unmodified; Shift+Space or
            // Ctrl+Enter fall through to QLabel.
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
                emit clicked();
                return;
            }
            break;
        default:
            break;
    }
    QLabel::keyPressEvent(event);
}

void DirectModePanel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // One pixel in from the contents, so the focus frame stays inside the panel's bevel.
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void DirectModePanel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The translated words change with the language, so the spoken name is rebuilt.
    if (event->type() == QEvent::LanguageChange) describe();
}

}  // namespace nimbrel
