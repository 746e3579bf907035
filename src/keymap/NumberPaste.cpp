#include "keymap/NumberPaste.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/Clock.h"

namespace nimbrel {

std::vector<quint32> pastedDigitKeys(const QString& text) {
    std::vector<quint32> keys;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') keys.push_back(digitKey(u - u'0'));
    }
    return keys;
}

// The pause reads the program clock rather than sleeping, so tests that drive
// the clock control it, and it blocks in the event loop rather than in a
// sleep, so the window stays live. The loop waits for events; a real-time
// timer wakes it at the end of the pause when nothing else happens (and every
// 10 ms, so a driven clock that moves on is noticed soon).
bool pauseWithEvents(quint32 ms, const std::function<bool()>& stop) {
    const quint32 start = Clock::ticks();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(qMin<quint32>(ms, 10)));
    while (Clock::ticks() - start < ms) {
        if (stop && stop()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return !(stop && stop());
}

int pasteNumbers(const QString& text, const std::function<void(quint32)>& sendKey,
                 const std::function<bool()>& stop) {
    int sent = 0;
    for (const quint32 key : pastedDigitKeys(text)) {
        if (stop && stop()) break;
        sendKey(key);
        ++sent;
        QCoreApplication::processEvents();
        if (!pauseWithEvents(kPasteDigitPauseMs, stop)) break;
        QCoreApplication::processEvents();
    }
    return sent;
}

}  // namespace nimbrel
