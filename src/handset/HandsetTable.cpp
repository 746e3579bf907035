#include "handset/HandsetTable.h"

#include <QCoreApplication>

namespace nimbrel {

const HandsetLayout* handsetLayout(int selectorIndex) {
    if (selectorIndex < 0 || static_cast<std::size_t>(selectorIndex) >= kHandsetLayouts.size()) {
        return nullptr;
    }
    return &kHandsetLayouts[static_cast<std::size_t>(selectorIndex)];
}

int hitTestRow(HandsetPicture picture, int x, int y) {
    // Negative coordinates become huge unsigned numbers and match nothing.
    const auto ux = static_cast<quint32>(x);
    const auto uy = static_cast<quint32>(y);
    for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
        if (kHandsetButtons[row].rectOn(picture).contains(ux, uy)) return static_cast<int>(row);
    }
    return -1;
}

namespace {

const HandsetButton* buttonAt(const HandsetLayout* layout, int x, int y) {
    if (layout == nullptr) return nullptr;
    const int row = hitTestRow(layout->picture, x, y);
    return row < 0 ? nullptr : &kHandsetButtons[static_cast<std::size_t>(row)];
}

}  // namespace

quint32 HitTestKey(int selectorIndex, int x, int y) {
    const HandsetLayout* layout = handsetLayout(selectorIndex);
    const HandsetButton* button = buttonAt(layout, x, y);
    if (button == nullptr) return 0;
    return layout->columnB ? button->keyB : button->keyA;
}

quint16 HitTestIrCode(int selectorIndex, int x, int y) {
    const HandsetButton* button = buttonAt(handsetLayout(selectorIndex), x, y);
    return button == nullptr ? 0 : button->ir;
}

QString handsetButtonName(int row) {
    return QCoreApplication::translate("nimbrel::HandsetButton",
                                       kHandsetButtons[static_cast<std::size_t>(row)].name);
}

}  // namespace nimbrel
