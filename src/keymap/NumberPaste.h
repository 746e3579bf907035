#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace nimbrel {

// Key value of digit d (0..9): the handset's digit buttons send the same.
inline constexpr quint32 digitKey(int d) {
    return 0x00010000u + static_cast<quint32>(d);
}

// The digit keys for the ASCII digits "0".."9" of `text`, in order; every
// other character (letters, signs, digits of other scripts) is dropped.
std::vector<quint32> pastedDigitKeys(const QString& text);

// Pause between two pasted digits: the receiver takes a digit key only that
// often, and the window must stay responsive meanwhile.
inline constexpr quint32 kPasteDigitPauseMs = 100;

// Waits until at least `ms` milliseconds have passed on the program clock,
// running the event loop meanwhile, so sockets, timers and the user go on
// being served. Gives up early (false) when `stop` says so.
bool pauseWithEvents(quint32 ms, const std::function<bool()>& stop);

// "Paste numbers": sends the digit keys of `text` one by one, letting the
// event loop run and pausing between digits as the receiver needs. Stops
// early when `stop` says so (the window is closing). Gives the number of
// digits handed to `sendKey`.
int pasteNumbers(const QString& text, const std::function<void(quint32)>& sendKey,
                 const std::function<bool()>& stop);

}  // namespace nimbrel
