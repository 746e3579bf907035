#pragma once

#include <QString>
#include <functional>

namespace nimbrel {

// Writes one diagnostic log line exactly as given: no time stamp, level or tag.
// Goes to standard output, and with the LogToFile build option also appended to
// "nimbrel.log" beside the executable.
void WriteLog(const QString& text);

// Once at program start, before the first window: with LogToFile, empties
// "nimbrel.log".
void InitLog();

// Test seam: every line is also handed to the observer (nullptr removes it).
void setLogObserver(std::function<void(const QString&)> observer);

}  // namespace nimbrel
