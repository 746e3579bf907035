/*
 * Gives NamedComboBox an accessible interface of its own. It takes its name from the widget as for
 * any control, and its value from the entry currently shown. The popup list is exposed as its only
 * child, and the press and show-menu actions open or close that popup. A factory hands out this
 * interface, and the first NamedComboBox constructed installs it once.
 */
#include "platform/NamedComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace nimbrel {

namespace {

class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {
        // Registers the combo box's index-change signal as a controlling signal of this interface.
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    // The name as any widget has it (accessible name, else the buddy label);
    // the entry shown is the value.
    QString text(QAccessible::Text t) const override {
        // Only the value is the shown entry; the name and every other text come from the widget
        // base.
        if (t == QAccessible::Value) return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    // The popup list, as Qt's own combo box has it, so that a screen reader
    // can walk the entries.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        // Index 0 is the popup view; any other index has no child.
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == combo()->view() ? 0 : -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded tracks whether the popup is visible at the moment of asking.
        s.expanded = combo()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            // Both actions toggle: a hidden popup opens, a shown one closes.
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedComboFactory(const QString& className, QObject* object) {
    // Only NamedComboBox's own class name matches; any other class gets nullptr from this factory.
    if (className == QLatin1String(NamedComboBox::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType())
        return new NamedComboBoxAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

}  // namespace

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
    // The static initialiser runs on the first construction only, so the factory is installed
    // once.
    static const bool installed = (QAccessible::installFactory(namedComboFactory), true);
    Q_UNUSED(installed);
}

}  // namespace nimbrel
