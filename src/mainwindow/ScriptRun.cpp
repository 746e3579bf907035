#include "mainwindow/ScriptRun.h"

#include <QTimer>

#include "canvas/Screenshot.h"
#include "connection/ConnectionController.h"
#include "core/Core.h"
#include "handset/HandsetMouse.h"
#include "osd/OsdDecoder.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/WriteLog.h"
#include "profiles/ConnectionProfile.h"
#include "wire/WireProtocol.h"

namespace nimbrel {

namespace {
// Often enough that a 300 ms key gap stays 300 ms to the eye; the clock,
// not the timer, decides when something is due.
constexpr int kPollMs = 20;
// Messages of the windows break their lines; on standard error a reason
// stays on one line.
void printError(const QString& text) {
    PrintError(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
}

}  // namespace

QMessageBox::StandardButton ScriptDialogs::message(QWidget*, const QString&, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::Icon) {
    // A plain message is kept for the failure's line; a question says which
    // answer it got.
    lastText = text;
    if (buttons & QMessageBox::No) {
        printError(text + QStringLiteral(" - answered No"));
        return QMessageBox::No;
    }
    if (buttons & QMessageBox::Cancel) return QMessageBox::Cancel;
    return QMessageBox::Ok;
}

void ScriptDialogs::showError(QWidget*, const QString& text) {
    printError(text);
    lastText = text;
}

std::optional<QColor> ScriptDialogs::chooseColor(QWidget*, const QColor&) {
    return std::nullopt;
}

QString ScriptDialogs::saveFileName(QWidget*, const QString&, const QString&, const QString&,
                                    const QString&) {
    return {};
}

ScriptRun::ScriptRun(Core& core, CommandLine options, QObject* parent)
    : QObject(parent),
      core_(core),
      options_(std::move(options)),
      timer_(new QTimer(this)),
      autoConnectorTimer_(new QTimer(this)) {
    ConnectionController& connection = core_.connection();
    connection.setReconnectAllowed(false);
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, &ScriptRun::tick);
    connect(&connection, &ConnectionController::stateChanged, this, &ScriptRun::connectionChanged);
    connect(&core_.decoder(), &OsdDecoder::painted, this, [this] {
        pictureSeen_ = true;
        lastPaint_ = Clock::ticks();
    });
    // The auto-connector's window's part, without the window.
    autoConnectorTimer_->setInterval(AutoConnector::kStepMs);
    connect(autoConnectorTimer_, &QTimer::timeout, this, &ScriptRun::stepAutoConnector);
    connect(&autoConnector_, &AutoConnector::timerStopRequested, autoConnectorTimer_,
            &QTimer::stop);
    connect(&autoConnector_, &AutoConnector::failureMessage, this, [this](const QString& text) {
        dialogs_.message(nullptr, QStringLiteral("Nimbrel"), text, QMessageBox::Ok,
                         QMessageBox::Warning);
    });
    connect(&autoConnector_, &AutoConnector::finished, this, &ScriptRun::autoConnectorFinished);
}

// The session came up, or ended: a script's run never waits to reconnect, so
// an end brings the controller back to Idle.
void ScriptRun::connectionChanged() {
    using State = ConnectionController::State;
    const State state = core_.connection().state();
    if (state == State::Connected) {
        if (stage_ != Stage::Connecting) return;
        stage_ = Stage::Settling;
        stageStart_ = lastPaint_ = Clock::ticks();
        return;
    }
    if (state != State::Idle) return;
    switch (stage_) {
        case Stage::Connecting:
            fail(dialogs_.lastText.isEmpty() ? QStringLiteral("no connection") : dialogs_.lastText);
            break;
        case Stage::Closing:
            finish(0);
            break;
        case Stage::Done:
            break;
        case Stage::Keys:
            // The receiver switched off as the last key asked: done.
            if (switchedOffAsAsked()) {
                WriteLog(QStringLiteral("Script: the receiver switched off"));
                finish(0);
            } else {
                fail(QStringLiteral("the connection ended"));
            }
            break;
        default:
            fail(QStringLiteral("the connection ended"));
            break;
    }
}

void ScriptRun::start() {
    runStart_ = Clock::ticks();
    timer_->start();
    QTimer::singleShot(0, this, [this] {
        autoConnector_.FormShow(core_.profiles().currentProfile());
        autoConnectorTimer_->start();
    });
}

void ScriptRun::stepAutoConnector() {
    try {
        autoConnector_.step();
    } catch (const Error& e) {
        dialogs_.showError(nullptr, e.text());
    }
}

void ScriptRun::autoConnectorFinished(bool succeeded) {
    autoConnectorTimer_->stop();
    autoConnector_.FormClose();
    // The user's Connect with its auto-connector's outcome known: the
    // controller opens the session, or ends the attempt as a failed connect,
    // whose end finishes the run.
    core_.connection().runAutoConnector = [succeeded](const tConnectionProfile&) {
        return succeeded;
    };
    try {
        core_.connection().connectProfile(core_.profiles().currentProfile());
    } catch (const Error& e) {
        fail(e.text());
    }
}

QString ScriptRun::target() const {
    const tConnectionProfile profile = core_.profiles().currentProfile();
    return QStringLiteral("'%1' (%2:%3)").arg(profile.Name, profile.ToppyIP).arg(profile.ToppyPort);
}

bool ScriptRun::switchedOffAsAsked() const {
    if (keyIndex_ != options_.keys.size() - 1 || !options_.screenshot.isEmpty()) return false;
    const std::optional<quint32> key = handsetKeyByName(options_.keys[keyIndex_], 0);
    return key && (*key & ~wire::kKeyShiftFlag) == wire::kPowerKey;
}

void ScriptRun::timedOut() {
    const char* const doing[] = {"connecting to",       "waiting for the picture of",
                                 "sending the keys to", "waiting for the picture of",
                                 "disconnecting from",  ""};
    printError(QStringLiteral("gave up after --timeout %1 ms, still %2 %3")
                   .arg(*options_.timeoutMs)
                   .arg(QLatin1String(doing[static_cast<int>(stage_)]), target()));
    finish(3);
}

void ScriptRun::tick() {
    if (stage_ == Stage::Done) return;
    const quint32 now = Clock::ticks();
    // Before the auto-connector's end too: its wait for a receiver that
    // boots is part of the run.
    if (options_.timeoutMs &&
        tickReached(now, runStart_ + static_cast<quint32>(*options_.timeoutMs))) {
        timedOut();
        return;
    }
    if (stage_ == Stage::Connecting) return;
    ConnectionController& connection = core_.connection();
    if (connection.loginRefused()) {
        fail(QStringLiteral("Authentication failed"));
        return;
    }
    // Quiet only after the receiver's first block: until then the picture
    // holds nothing but our own status text.
    const bool quiet = pictureSeen_ && now - lastPaint_ >= kQuietMs;
    const bool waitOver = now - stageStart_ >= static_cast<quint32>(options_.waitMs);
    switch (stage_) {
        case Stage::Settling:
            // The keys wait for the receiver's first picture to settle, so
            // they act on what a user would have seen; without a picture
            // they go out anyway once the wait is over, as the receiver may
            // show one only in answer to them.
            if (!quiet && !waitOver) break;
            if (!pictureSeen_ && options_.keys.isEmpty()) {
                noPicture();
                break;
            }
            stage_ = options_.keys.isEmpty() ? Stage::Picture : Stage::Keys;
            nextKeyAt_ = stageStart_ = lastPaint_ = now;
            if (stage_ == Stage::Picture) savePicture();
            break;
        case Stage::Keys: {
            if (!tickReached(now, nextKeyAt_)) break;
            const quint32 key = handsetKeyByName(options_.keys[keyIndex_],
                                                 core_.settings().number(Setting::RemoteImage))
                                    .value_or(0);
            connection.userKey(keyDown_ ? key | kHandsetReleaseFlag : key);
            WriteLog(QStringLiteral("Script: %1 %2")
                         .arg(keyDown_ ? QStringLiteral("released") : QStringLiteral("pressed"),
                              options_.keys[keyIndex_]));
            keyDown_ = !keyDown_;
            if (!keyDown_) ++keyIndex_;
            nextKeyAt_ = now + kKeyGapMs;
            if (keyIndex_ < options_.keys.size()) break;
            stageStart_ = lastPaint_ = now;
            if (options_.screenshot.isEmpty()) {
                // Closing flushes what was sent; the end of the session
                // finishes the run.
                stage_ = Stage::Closing;
                connection.disconnect(ConnectionController::Reason::User);
            } else {
                stage_ = Stage::Picture;
            }
            break;
        }
        case Stage::Picture:
            if (!quiet && !waitOver) break;
            if (pictureSeen_)
                savePicture();
            else
                noPicture();
            break;
        case Stage::Closing:
            if (now - stageStart_ >= kCloseMs) finish(0);
            break;
        case Stage::Connecting:
        case Stage::Done:
            break;
    }
}

void ScriptRun::savePicture() {
    try {
        writeScreenshot(core_.decoder().Image1(), options_.screenshot,
                        screenshotFormat(options_.screenshot));
    } catch (const Error& e) {
        printError(e.text());
        finish(4);
        return;
    }
    WriteLog(QStringLiteral("Script: saved the picture to %1").arg(options_.screenshot));
    finish(0);
}

void ScriptRun::noPicture() {
    // No file: a picture of our own status text would pass for the
    // receiver's.
    printError(QStringLiteral("no picture from the receiver within %1 ms").arg(options_.waitMs));
    finish(3);
}

void ScriptRun::fail(const QString& reason) {
    if (stage_ == Stage::Done) return;
    printError(QStringLiteral("connection to %1 failed: %2").arg(target(), reason));
    finish(3);
}

void ScriptRun::finish(int exitCode) {
    if (stage_ == Stage::Done) return;
    stage_ = Stage::Done;
    timer_->stop();
    emit finished(exitCode);
}

}  // namespace nimbrel
