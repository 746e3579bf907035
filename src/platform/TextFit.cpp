#include "platform/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <vector>

namespace nimbrel {

namespace {

// Between a control and the neighbour it moved: two texts that touch read as
// one.
constexpr int kGap = 4;

// The text as drawn: an "&" marks the access key and takes no room, "&&"
// shows one "&".
QString shownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown.append(text[i]);
    }
    return shown;
}

QSize lack(const QFontMetrics& metrics, const QString& text, const QRect& room) {
    return {metrics.horizontalAdvance(shownText(text)) - room.width(),
            metrics.height() - room.height()};
}

// Only the width of a size hint counts: its height is the style's taste,
// not what the text needs.
QSize wider(const QSize& missing, int width) {
    return {std::max(missing.width(), width), missing.height()};
}

// A plain-text label's size hint is its text's bounding box and margins,
// with no minimum of its own.
QSize labelShortfall(const QLabel& label) {
    if (label.text().isEmpty() || label.wordWrap()) return {};
    return label.sizeHint() - label.size();
}

QSize buttonShortfall(const QAbstractButton& button) {
    if (button.text().isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const bool check = qobject_cast<const QCheckBox*>(&button) != nullptr;
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    if (!check && !radio && !qobject_cast<const QPushButton*>(&button)) return {};
    const QStyle::SubElement element = check   ? QStyle::SE_CheckBoxContents
                                       : radio ? QStyle::SE_RadioButtonContents
                                               : QStyle::SE_PushButtonContents;
    QRect room = button.style()->subElementRect(element, &option, &button);
    if (!button.icon().isNull()) room.setWidth(room.width() - button.iconSize().width() - 4);
    const QSize missing = lack(button.fontMetrics(), button.text(), room);
    // A push button's size hint has a minimum width in some styles; a check
    // box's is its box, spacing and text.
    if (check || radio) return wider(missing, button.sizeHint().width() - button.width());
    return missing;
}

// Where a combo box draws the label of its entry: one pixel in from each
// side of its field.
QRect labelRoom(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    return combo.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
        .adjusted(1, 0, -1, 0);
}

QSize comboShortfall(const QComboBox& combo) {
    const QRect room = labelRoom(combo);
    QSize worst(-room.width(), combo.fontMetrics().height() - room.height());
    for (int i = 0; i < combo.count(); ++i) {
        int width = combo.fontMetrics().horizontalAdvance(combo.itemText(i));
        if (!combo.itemIcon(i).isNull()) width += combo.iconSize().width() + 4;
        worst.setWidth(std::max(worst.width(), width - room.width()));
    }
    // The size hint leaves the style's own spacing around the longest entry.
    return wider(worst, combo.sizeHint().width() - combo.width());
}

bool isTextControl(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

// The widgets whose places count: the named controls, not the parts a
// complex widget is built of. What a scroll area shows as its content is
// placed controls like any others.
bool takesPart(const QWidget* widget) {
    if (widget->isWindow() || widget->objectName().startsWith(QLatin1String("qt_"))) return false;
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow();
         up = up->parentWidget()) {
        const auto* scroll = qobject_cast<const QScrollArea*>(up);
        if (scroll && scroll->widget() &&
            (scroll->widget() == widget || scroll->widget()->isAncestorOf(widget)))
            continue;
        if (qobject_cast<const QComboBox*>(up) || up->inherits("QAbstractScrollArea") ||
            up->inherits("QAbstractSpinBox") || up->inherits("QMenuBar"))
            return false;
    }
    return true;
}

bool overlapsAcross(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

std::vector<QWidget*> placedSiblings(const QWidget* widget) {
    std::vector<QWidget*> siblings;
    if (!widget->parentWidget()) return siblings;
    for (QWidget* sibling :
         widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling != widget && takesPart(sibling) && !sibling->isHidden())
            siblings.push_back(sibling);
    }
    return siblings;
}

bool laidOut(const QWidget* widget) {
    const QLayout* layout = widget->parentWidget() ? widget->parentWidget()->layout() : nullptr;
    return layout && layout->indexOf(widget) >= 0;
}

void growTo(QWidget* widget, const QSize& size) {
    if (widget->minimumSize() == widget->maximumSize()) widget->setFixedSize(size);
    widget->resize(size);
}

// Moves `widget` right by `by`, and the label that names it with it, so the
// label still stands above its control.
void shiftRight(QWidget* widget, int by, std::vector<QWidget*>& moved) {
    widget->move(widget->x() + by, widget->y());
    moved.push_back(widget);
    for (QWidget* sibling : placedSiblings(widget)) {
        const auto* label = qobject_cast<const QLabel*>(sibling);
        if (label && label->buddy() == widget) {
            sibling->move(sibling->x() + by, sibling->y());
            moved.push_back(sibling);
        }
    }
}

void growContainer(QWidget* container, const std::vector<QWidget*>& moved);

// Moves every sibling that `widget` runs into (and that starts right of it)
// just clear of it, and so on along the row; then lets the container grow
// when the moved children stick out. Children that stick out by design (a
// picture that scrolls) leave it alone.
void clearRight(QWidget* widget) {
    std::vector<QWidget*> moved{widget};
    std::vector<QWidget*> pending{widget};
    while (!pending.empty()) {
        const QWidget* current = pending.back();
        pending.pop_back();
        const QRect r = current->geometry();
        for (QWidget* sibling : placedSiblings(current)) {
            const QRect s = sibling->geometry();
            if (!s.intersects(r) || s.left() < r.left() || !overlapsAcross(r, s)) continue;
            // A layout places it, and would put it back: a widget stacked
            // below the control in a column, not beside it.
            if (laidOut(sibling)) continue;
            std::vector<QWidget*> shifted;
            shiftRight(sibling, r.right() + 1 + kGap - s.left(), shifted);
            pending.insert(pending.end(), shifted.begin(), shifted.end());
            moved.insert(moved.end(), shifted.begin(), shifted.end());
        }
    }
    growContainer(widget->parentWidget(), moved);
}

void growContainer(QWidget* container, const std::vector<QWidget*>& moved) {
    if (!container || container->isWindow() || !takesPart(container)) return;
    // A framed container keeps its frame clear of the children.
    const int frame = container->contentsRect().left();
    QSize needed = container->size();
    for (const QWidget* child : moved) {
        needed = needed.expandedTo(
            QSize(child->geometry().right() + 1 + frame, child->geometry().bottom() + 1 + frame));
    }
    if (needed == container->size()) return;
    growTo(container, needed);
    clearRight(container);
}

// A control whose designed rectangle runs into a neighbour while its text
// needs less room is trimmed, at most to its text.
void trimIntoNeighbours(QWidget* control) {
    const int spare = -textShortfall(control).width();
    if (spare <= 0) return;
    const QRect r = control->geometry();
    int cut = 0;
    for (const QWidget* sibling : placedSiblings(control)) {
        const QRect s = sibling->geometry();
        if (s.intersects(r) && s.left() > r.left()) cut = std::max(cut, r.right() + 1 - s.left());
    }
    if (cut > 0) control->resize(r.width() - std::min(cut, spare), r.height());
}

}  // namespace

QSize textShortfall(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return labelShortfall(*label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return buttonShortfall(*button);
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return comboShortfall(*combo);
    return {};
}

bool showsWhole(const QComboBox* combo, const QString& text) {
    return combo->fontMetrics().horizontalAdvance(text) <= labelRoom(*combo).width();
}

void fitTexts(QWidget* window, const std::vector<LaterText>& alsoShown) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (isTextControl(widget) && takesPart(widget)) controls.push_back(widget);
    }
    for (QWidget* control : controls) trimIntoNeighbours(control);
    for (QWidget* control : controls) {
        QSize missing = textShortfall(control);
        for (const LaterText& later : alsoShown) {
            if (later.control != control) continue;
            // Measured with the later text in place, then the shown one back.
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                const QString now = button->text();
                button->setText(later.text);
                missing = missing.expandedTo(textShortfall(control));
                button->setText(now);
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                const QString now = label->text();
                label->setText(later.text);
                missing = missing.expandedTo(textShortfall(control));
                label->setText(now);
            }
        }
        if (missing.width() > 0 || missing.height() > 0)
            growTo(control, control->size() + missing.expandedTo(QSize(0, 0)));
        clearRight(control);
    }
}

}  // namespace nimbrel
