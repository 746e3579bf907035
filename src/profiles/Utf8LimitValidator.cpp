/*
 * Accepts a text only while its UTF-8 encoding fits within maxBytes_.
 */
#include "profiles/Utf8LimitValidator.h"

namespace nimbrel {

QValidator::State Utf8LimitValidator::validate(QString& input, int& /*pos*/) const {
    // Non-ASCII characters take several bytes each; exactly maxBytes_ is accepted.
    return input.toUtf8().size() <= maxBytes_ ? Acceptable : Invalid;
}

}  // namespace nimbrel
