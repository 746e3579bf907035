/*
 * Turns profile numbers into decimal text and back, falling back per field.
 */
#include "profiles/NumberText.h"

namespace nimbrel {

QString NumberText(qint32 value) {
    return QString::number(value);
}

qint32 NumberFromText(const QString& text, qint32 fallback) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

void SetNumberFieldFromText(tConnectionProfile& profile, FieldRef field, const QString& text) {
    qint32 fallback = 0;
    // The field's fallback comes from the table, or 0 when it is not listed; "99999999999"
    // overflows qint32, so ToppyPort gets 1413.
    for (const NumberTextForm& form : NumberTextForms) {
        if (form.field == field) fallback = form.fallback;
    }
    setFieldNumber(profile, field, NumberFromText(text, fallback));
}

}  // namespace nimbrel
