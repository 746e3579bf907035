#include "session/FormatByteSize.h"

#include <QCoreApplication>
#include <array>

namespace nimbrel {

namespace {
struct Unit {
    qint64 below;  // the unit is used for counts below this limit
    double divisor;
    const char* name;
};

constexpr qint64 kKiB = 1024;
constexpr std::array<Unit, 4> kUnits = {{
    {kKiB * kKiB, double(kKiB), "KB"},
    {kKiB * kKiB * kKiB, double(kKiB* kKiB), "MB"},
    {kKiB * kKiB * kKiB * kKiB, double(kKiB* kKiB* kKiB), "GB"},
    {0, double(kKiB* kKiB* kKiB* kKiB), "TB"},  // everything above
}};
}  // namespace

QString FormatByteSize(qint64 bytes) {
    if (bytes < kKiB)
        //: A traffic panel's count below 1 KB ("Xmt=12 bytes"); the panel is narrow.
        return QCoreApplication::translate("FormatByteSize", "%1 bytes").arg(bytes);
    for (const Unit& unit : kUnits) {
        if (unit.below == 0 || bytes < unit.below)
            return QStringLiteral("%1 %2").arg(
                QString::number(double(bytes) / unit.divisor, 'f', 2), QLatin1String(unit.name));
    }
    return QString();  // not reached: the last unit takes every count
}

}  // namespace nimbrel
