#pragma once

#include <QString>

#include "platform/Errors.h"

namespace nimbrel {

// A MAC text of neither 12 nor 17 characters.
class MacFormatError : public Error {
public:
    using Error::Error;
};

// The receiver's MAC in the one shape the auto-connector reads: six upper-case
// hex pairs joined by colons. Empty text gives the zero address; 12 characters
// get their colons; in 17 characters the separators are not looked at. Throws
// MacFormatError for any other length and ConversionError ("\"$GG\" is an
// invalid integer") for a pair that is not hexadecimal.
QString NormalizeMac(const QString& text);

inline constexpr char ZeroMac[] = "00:00:00:00:00:00";

}  // namespace nimbrel
