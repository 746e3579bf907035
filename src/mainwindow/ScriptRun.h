#pragma once

#include <QObject>
#include <QString>

#include "autoconnect/AutoConnector.h"
#include "mainwindow/CommandLine.h"
#include "platform/Dialogs.h"

class QTimer;

namespace nimbrel {

class Core;

// The dialogs of a script's run: nobody is there to answer. A message takes
// the cautious answer (No where there is one, said on standard error: the
// power-off question never switches the receiver off); errors go to
// standard error; choosers are cancelled.
class ScriptDialogs : public Dialogs {
public:
    ScriptDialogs() { Dialogs::install(this); }
    ~ScriptDialogs() override { Dialogs::install(nullptr); }
    ScriptDialogs(const ScriptDialogs&) = delete;
    ScriptDialogs& operator=(const ScriptDialogs&) = delete;

    QMessageBox::StandardButton message(QWidget* parent, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& defaultSuffix, const QString& suggested) override;

    // The last text shown, the likeliest reason of a failure.
    QString lastText;
};

// A script's run of the program (--screenshot, --key), over the core alone:
// no window object exists. Runs the auto-connector's steps as the user's
// Connect does (switching the receiver on when its profile has a
// transmitter), then connects through the connection controller, never
// reconnecting; waits for the receiver's first block and then until
// the picture has been quiet for kQuietMs (at most --wait from the
// connection), sends the keys as press and release kKeyGapMs
// apart, then saves the visible picture or closes the session, and reports
// the exit code once with `finished`. Its deadlines are read from the one
// clock. Nothing is asked: a connection that fails or ends early finishes
// with 3 and the reason on standard error, and so does a picture asked for
// when no block came within --wait (no file is written then), and a run
// that outlasts --timeout, wherever it is. A power key, the last one sent
// without a picture to take, may end the session: the run is done then.
class ScriptRun : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kQuietMs = 500;
    static constexpr quint32 kKeyGapMs = 300;
    // How long a closing session may take to say it has ended.
    static constexpr quint32 kCloseMs = 5000;

    ScriptRun(Core& core, CommandLine options, QObject* parent = nullptr);

    // Connects on the next turn of the event loop.
    void start();

signals:
    void finished(int exitCode);

private:
    enum class Stage { Connecting, Settling, Keys, Picture, Closing, Done };

    void tick();
    void stepAutoConnector();
    void autoConnectorFinished(bool succeeded);
    void connectionChanged();
    void timedOut();
    bool switchedOffAsAsked() const;
    void fail(const QString& reason);
    void noPicture();
    void finish(int exitCode);
    void savePicture();
    QString target() const;

    ScriptDialogs dialogs_;
    Core& core_;
    const CommandLine options_;
    QTimer* timer_;
    // Made after the core, where a run with windows makes the auto-connector's
    // window: the sockets' numbers in the log keep their order.
    AutoConnector autoConnector_;
    QTimer* autoConnectorTimer_;
    Stage stage_ = Stage::Connecting;
    quint32 runStart_ = 0;
    quint32 stageStart_ = 0;
    quint32 lastPaint_ = 0;
    bool pictureSeen_ = false;  // the decoder has painted a received block
    quint32 nextKeyAt_ = 0;
    qsizetype keyIndex_ = 0;
    bool keyDown_ = false;
};

}  // namespace nimbrel
