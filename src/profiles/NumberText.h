#pragma once

#include <QString>
#include <array>

#include "profiles/ProfileFields.h"

namespace nimbrel {

// The text forms of the profile's numbers as the profiles window shows and reads
// them: signed decimal out; in, a signed 32-bit decimal number, or the field's
// fallback when the text is none. No range check: narrow fields keep the low
// bits of what was typed.
QString NumberText(qint32 value);
qint32 NumberFromText(const QString& text, qint32 fallback);

struct NumberTextForm {
    FieldRef field;
    qint32 fallback;
};

// Fallbacks of the fields the window edits as numbers. The time-outs fall back
// to 20, not to a new profile's 25 and 120: that is how the window always did it.
inline constexpr std::array<NumberTextForm, 8> NumberTextForms{{
    {&tConnectionProfile::CorvixPort, 1414},
    {&tConnectionProfile::CorvixTimeout, 1},
    {&tConnectionProfile::CorvixRetries, 3},
    {&tConnectionProfile::ToppyPort, 1413},
    {&tConnectionProfile::ToppyVFDPort, 1415},
    {&tConnectionProfile::BootTimeout, 20},
    {&tConnectionProfile::BootRetries, 3},
    {&tConnectionProfile::NimbrelTimeout, 20},
}};

// Reads `text` into the number field `field` with its fallback from the table.
void SetNumberFieldFromText(tConnectionProfile& profile, FieldRef field, const QString& text);

}  // namespace nimbrel
