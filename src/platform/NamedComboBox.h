#pragma once

#include <QComboBox>

namespace nimbrel {

// A drop-down list that a screen reader reads by what it chooses (its
// accessible name, else its buddy label's text, e.g. "Profile"), with the
// entry it shows as its value.
//
// Why a class of its own: on Linux, Qt's own accessible combo box answers
// its name with the current entry and ignores setAccessibleName(), and the
// AT-SPI bridge passes that name on; so a screen reader said "Simulator"
// where the list means "Profile". Qt asks the factories of the most derived
// class first, so this class gets the interface installed here, which keeps
// the list's popup as its child and its press action.
class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget* parent = nullptr);
};

}  // namespace nimbrel
