#pragma once

#include <QString>
#include <variant>

#include "profiles/ConnectionProfile.h"

namespace nimbrel {

// One field of tConnectionProfile, so that the store's keys and the window's
// text fields can be tables read by one loop instead of seventeen statements.
using FieldRef = std::variant<QString tConnectionProfile::*, bool tConnectionProfile::*,
                              quint8 tConnectionProfile::*, quint16 tConnectionProfile::*,
                              qint32 tConnectionProfile::*>;

inline bool isTextField(FieldRef field) {
    return std::holds_alternative<QString tConnectionProfile::*>(field);
}

inline bool isFlagField(FieldRef field) {
    return std::holds_alternative<bool tConnectionProfile::*>(field);
}

inline QString fieldText(const tConnectionProfile& profile, FieldRef field) {
    return profile.*std::get<QString tConnectionProfile::*>(field);
}

inline void setFieldText(tConnectionProfile& profile, FieldRef field, const QString& text) {
    profile.*std::get<QString tConnectionProfile::*>(field) = text;
}

// A number or flag field as a signed 32-bit number (flags 1 and 0).
inline qint32 fieldNumber(const tConnectionProfile& profile, FieldRef field) {
    return std::visit(
        [&profile](auto member) -> qint32 {
            using T = std::remove_cvref_t<decltype(profile.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                return 0;
            } else {
                return static_cast<qint32>(profile.*member);
            }
        },
        field);
}

// Stores a number into a number or flag field: narrow fields keep the low bits
// (70000 in a port gives 4464, -1 gives 65535); a flag is set by any non-zero.
inline void setFieldNumber(tConnectionProfile& profile, FieldRef field, qint32 value) {
    std::visit(
        [&profile, value](auto member) {
            using T = std::remove_cvref_t<decltype(profile.*member)>;
            if constexpr (std::is_same_v<T, bool>) {
                profile.*member = value != 0;
            } else if constexpr (!std::is_same_v<T, QString>) {
                profile.*member = static_cast<T>(value);
            }
        },
        field);
}

}  // namespace nimbrel
