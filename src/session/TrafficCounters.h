#pragma once

#include <QObject>
#include <QString>

#include "session/FormatByteSize.h"

namespace nimbrel {

// The transmit and receive byte counters of a session and the state of the
// two panels that show them: a caption, and a colour that flashes (red for
// sending, bright green for receiving) for 200 ms after the last transfer.
// Widget-free; the window repaints its panels on `changed`.
class TrafficCounters : public QObject {
    Q_OBJECT
public:
    enum class Colour { ButtonFace, Red, BrightGreen };

    static constexpr quint32 kFlashMs = 200;

    explicit TrafficCounters(QObject* parent = nullptr);

    // A command of n bytes goes out / n bytes came in: count, new caption,
    // flash. Nothing at all for n <= 0.
    void CountXmt(qint64 n);
    void CountRcv(qint64 n);
    // A keep-alive's bytes: counted into XmtBytes, but the panel keeps its
    // caption and colour, so keep-alives alone never show.
    void CountKeepAlive(qint64 n);

    // The 100 ms timer's duty: a panel whose flash time has passed goes back
    // to the button face (receive panel first, then transmit).
    void timerDuty();

    // The end of a session: both counts 0 and shown; colours are left to the
    // timer.
    void reset();

    qint64 XmtBytes() const { return xmtBytes_; }
    qint64 RcvBytes() const { return rcvBytes_; }
    quint32 XmtFlashUntil() const { return xmtFlashUntil_; }
    quint32 RcvFlashUntil() const { return rcvFlashUntil_; }

    QString xmtCaption() const { return xmtCaption_; }
    QString rcvCaption() const { return rcvCaption_; }
    Colour xmtColour() const { return xmtColour_; }
    Colour rcvColour() const { return rcvColour_; }

signals:
    // A caption or a colour changed.
    void changed();

private:
    qint64 xmtBytes_ = 0;
    qint64 rcvBytes_ = 0;
    quint32 xmtFlashUntil_ = 0;
    quint32 rcvFlashUntil_ = 0;
    // The captions the window's layout starts with, until the first count.
    QString xmtCaption_ = QStringLiteral("Xmt=0B");
    QString rcvCaption_ = QStringLiteral("Rcv=0B");
    Colour xmtColour_ = Colour::ButtonFace;
    Colour rcvColour_ = Colour::ButtonFace;
};

}  // namespace nimbrel
