#pragma once

#include <QString>

namespace nimbrel {

// The text of a byte count as the traffic panels show it: "1023 bytes",
// "1.50 KB", "1024.00 KB", "1.00 MB" ... "TB"; binary units, two decimals,
// rounded. A negative count is shown in bytes.
QString FormatByteSize(qint64 bytes);

}  // namespace nimbrel
