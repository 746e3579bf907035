/*
 * Gives Qt accessibility interfaces for two widget classes through a factory that Qt calls with an
 * object's class name. The Direct panel appears as a check box. Its checked state is read from
 * directLook on each query, and both its press and toggle actions emit the panel's clicked signal.
 * The screen canvas appears as a graphic. Every other object gets nullptr, which leaves it to Qt's
 * own factories.
 */
#include "mainwindow/Accessibles.h"

#include <QAccessibleWidget>

#include "canvas/ScreenCanvas.h"
#include "mainwindow/DirectModePanel.h"

namespace nimbrel {

namespace {

class DirectModeAccessible : public QAccessibleWidget {
public:
    explicit DirectModeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Read from the panel at each call, so the reported state follows the panel with no stored
        // copy.
        s.checked = panel()->directLook();
        return s;
    }
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) emit panel()->clicked();
    }

private:
    // The cast holds because accessibleFor makes this interface only for an object whose class
    // name is DirectModePanel's.
    DirectModePanel* panel() const { return static_cast<DirectModePanel*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The exact class name must match, so a subclass with its own meta-object gets no interface
    // here.
    if (className == QLatin1String(DirectModePanel::staticMetaObject.className()))
        return new DirectModeAccessible(widget);
    if (className == QLatin1String(ScreenCanvas::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void installAccessibleFactories() {
    // A function-local static is initialised once, even across threads, so the factory is
    // installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

}  // namespace nimbrel
