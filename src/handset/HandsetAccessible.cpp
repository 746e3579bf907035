/*
 * Exposes the handset picture to assistive tools. A factory, installed once, gives each
 * RemoteImage a PictureAccessible. That object registers one ButtonAccessible per button present
 * on the image's picture at that moment and deletes them again when it is destroyed. Each button
 * reports its name, screen rectangle and visibility, and offers one press action that calls
 * pressButton on the image. Buttons hold only a QPointer to the image, so once the widget is gone
 * they report invalid, no window, an empty rectangle and invisible.
 */
#include "handset/HandsetAccessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "handset/HandsetTable.h"
#include "handset/RemoteImage.h"
#include "handset/RemoteImagePainter.h"

namespace nimbrel {

namespace {

// One pictured button. It has no QObject of its own: it lives in the
// accessibility cache, registered by the picture's interface, which removes
// it again when the picture goes.
class ButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The row indexes kHandsetButtons, not the position among the picture's children.
    ButtonAccessible(RemoteImage* image, int row) : image_(image), row_(row) {}

    bool isValid() const override { return !image_.isNull(); }
    // With no object, Qt cannot find this interface from a widget; it is reached only through its
    // id or through the picture's child().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const RemoteImage* image = image_.data();
        if (image == nullptr) return nullptr;
        const QWidget* top = image->window();
        return top != nullptr ? top->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        // This is the interface Qt caches for the image, which is the PictureAccessible the
        // factory built.
        return image_ ? QAccessible::queryAccessibleInterface(image_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? handsetButtonName(row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const RemoteImage* image = image_.data();
        if (image == nullptr) return {};
        // The shape is in widget coordinates and is taken from the current picture. Worked
        // example: a local box at (10, 20), sized 30 by 15, on a widget whose origin is at global
        // (100, 200) reports (110, 220), 30 by 15.
        const QRect local =
            handsetButtonShape(image->picture(), row_).boundingRect().toAlignedRect();
        return QRect(image->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const RemoteImage* image = image_.data();
        // Only invisible is set; every other state flag keeps its default.
        s.invisible = image == nullptr || !image->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; any other type gives nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        RemoteImage* image = image_.data();
        // Unknown action names, and presses after the image is gone, do nothing.
        if (image != nullptr && name == pressAction()) image->pressButton(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<RemoteImage> image_;
    int row_;
};

// The picture: a group whose children are its buttons.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(RemoteImage* image)
        : QAccessibleWidget(image, QAccessible::Grouping,
                            QCoreApplication::translate("nimbrel::RemoteImage", "Handset")) {
        // Rows absent from the picture are skipped, so a child's index can differ from its row.
        // For example, if row 2 is absent, row 3 becomes child 2. The list is fixed at
        // construction even if the picture changes later.
        for (int row = 0; row < static_cast<int>(kHandsetButtons.size()); ++row) {
            if (!kHandsetButtons[static_cast<std::size_t>(row)].rectOn(image->picture()).present)
                continue;
            // The cache owns each button interface; only its id is kept, for lookup and for
            // deletion.
            ids_.push_back(
                QAccessible::registerAccessibleInterface(new ButtonAccessible(image, row)));
        }
    }
    ~PictureAccessible() override {
        // Deleting by id removes each button from the cache, which is why the buttons need no
        // owner of their own.
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(ids_.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }
    // Coordinates are screen coordinates, compared with each button's global rectangle; where
    // rectangles overlap, the first child in list order wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* button = child(i);
            if (button->rect().contains(x, y)) return button;
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            return QCoreApplication::translate(
                "nimbrel::RemoteImage",
                "The receiver's handset. Each button sends its key; Ctrl+click sends it by "
                "infrared.");
        }
        return QAccessibleWidget::text(t);
    }

private:
    std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* pictureFactory(const QString&, QObject* object) {
    // Any other object gets nullptr, so other factories or Qt's defaults handle it.
    if (auto* image = qobject_cast<RemoteImage*>(object)) return new PictureAccessible(image);
    return nullptr;
}

}  // namespace

void installHandsetAccessibility() {
    // A function-local static is initialised once, so repeated calls never install the factory a
    // second time.
    static const bool installed = (QAccessible::installFactory(pictureFactory), true);
    Q_UNUSED(installed);
}

}  // namespace nimbrel
