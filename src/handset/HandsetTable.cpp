/*
 * Answers questions about the constant button table: which layout a selector index names, which
 * row a picture pixel lies in, that row's key or infrared code, its translated name, and which row
 * an arrow key moves to. Every scan runs in table order and skips rows whose rectangle is not
 * present on the picture, so the earliest match wins.
 */
#include "handset/HandsetTable.h"

#include <QCoreApplication>
#include <limits>
#include <utility>

namespace nimbrel {

const HandsetLayout* handsetLayout(int selectorIndex) {
    // The unsigned cast happens only after the index is known to be non-negative; -1 from an empty
    // selector gives nullptr.
    if (selectorIndex < 0 || static_cast<std::size_t>(selectorIndex) >= kHandsetLayouts.size()) {
        return nullptr;
    }
    return &kHandsetLayouts[static_cast<std::size_t>(selectorIndex)];
}

int hitTestRow(HandsetPicture picture, int x, int y) {
    // Negative coordinates become huge unsigned numbers and match nothing.
    const auto ux = static_cast<quint32>(x);
    const auto uy = static_cast<quint32>(y);
    // On TF5000, (190, 370) lies in both Audio (row 32) and List (row 34); Audio wins.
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
    // Under TF7100HD, Volume + gives 0x0001003F instead of 0x00010047.
    return layout->columnB ? button->keyB : button->keyA;
}

quint16 HitTestIrCode(int selectorIndex, int x, int y) {
    const HandsetButton* button = buttonAt(handsetLayout(selectorIndex), x, y);
    // Infrared ignores columnB, so TMS and TF7100HD send the same code.
    return button == nullptr ? 0 : button->ir;
}

QString handsetButtonName(int row) {
    // The context matches the one the table's QT_TRANSLATE_NOOP marks use, so the lookup finds the
    // extracted strings.
    return QCoreApplication::translate("nimbrel::HandsetButton",
                                       kHandsetButtons[static_cast<std::size_t>(row)].name);
}

int firstHandsetRow(HandsetPicture picture) {
    for (std::size_t row = 0; row < kHandsetButtons.size(); ++row) {
        if (kHandsetButtons[row].rectOn(picture).present) return static_cast<int>(row);
    }
    return -1;
}

int handsetNeighbour(HandsetPicture picture, int row, HandsetStep step) {
    // Doubled centres keep the arithmetic in whole numbers.
    const auto centre = [picture](std::size_t r) {
        const ButtonRect& b = kHandsetButtons[r].rectOn(picture);
        // TMS Power (32..58, 37..63) gives (90, 100), twice its centre (45, 50).
        return std::pair<qint64, qint64>(qint64(b.x0) + b.x1, qint64(b.y0) + b.y1);
    };
    const auto from = static_cast<std::size_t>(row);
    const auto [fx, fy] = centre(from);
    int best = row;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (std::size_t r = 0; r < kHandsetButtons.size(); ++r) {
        if (r == from || !kHandsetButtons[r].rectOn(picture).present) continue;
        const auto [x, y] = centre(r);
        const bool across = step == HandsetStep::Left || step == HandsetStep::Right;
        const qint64 sign = step == HandsetStep::Left || step == HandsetStep::Up ? -1 : 1;
        const qint64 along = sign * (across ? x - fx : y - fy);
        const qint64 aside = across ? y - fy : x - fx;
        // Buttons level with the start, or behind it, are never chosen.
        if (along <= 0) continue;
        // Down from TMS "2" (205, 297): "5" at (205, 351) scores 54; "4" at (88, 351) scores 54 +
        // 2 * 117 = 288.
        const qint64 score = along + 2 * (aside < 0 ? -aside : aside);
        // The strict comparison keeps the earlier row on a tie.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(r);
        }
    }
    return best;
}

}  // namespace nimbrel
