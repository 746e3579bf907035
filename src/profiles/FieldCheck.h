#pragma once

#include <QString>

namespace nimbrel {

// What a text field of the profiles window holds, for the checks made as the
// user types. Only typed text is checked: values read from the store or the
// INI file keep the fallbacks of the number text forms.
enum class FieldKind {
    Name,     // not empty
    Address,  // an IPv4 address in dotted decimal, or a host name
    Port,     // a whole number from 1 to 65535
    Number,   // a whole number from 0 to 2147483647 (time-outs, retries)
    Mac,      // six hex pairs, with or without separators, or empty
};

// Empty when `text` is good for a field of `kind`; otherwise the sentence
// that says what is wrong and what is expected, starting with `label`.
QString fieldProblem(FieldKind kind, const QString& label, const QString& text);

}  // namespace nimbrel
