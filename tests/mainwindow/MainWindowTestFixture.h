/*
 * Runs a main window against a loopback TCP server that plays the receiver. FakeReceiver listens
 * on a free local port and takes the most recent client as its peer. It collects every byte that
 * client sends, reads those bytes as little-endian 32-bit words, and writes words back in the same
 * order. MainWindowTest clears the global profile table for each test and builds a Core, the main
 * window and its two companion windows. Its helpers store profiles and settings, script the answer
 * to modal dialogs, and connect the window to a FakeReceiver. Profiles must be stored before
 * create() or start(), and connectTo() needs a window started on the receiver's port.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "autoconnect/NimbrelUnit2.h"
#include "connection/ConnectionController.h"
#include "core/Core.h"
#include "mainwindow/NimbrelUnit1.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileStore.h"
#include "profiles/SettingsStore.h"
#include "session/Session.h"

namespace nimbrel::test {

// A stand-in for the receiver's service on 127.0.0.1: accepts one client,
// keeps every byte it sent, and sends records on request.
class FakeReceiver {
public:
    FakeReceiver() {
        // Port 0 asks the system for any free port, which port() then reports.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Each new connection replaces client_. The QPointer turns null once that socket is
            // deleted, and hasClient and sendWords test for that.
            client_ = server_.nextPendingConnection();
            QObject::connect(client_, &QTcpSocket::readyRead,
                             [this] { received_ += client_->readAll(); });
        });
    }
    quint16 port() const { return server_.serverPort(); }
    bool hasClient() const {
        return client_ && client_->state() == QAbstractSocket::ConnectedState;
    }
    const QByteArray& received() const { return received_; }
    void clearReceived() { received_.clear(); }

    // The client's commands so far, as 32-bit words.
    std::vector<quint32> words() const {
        std::vector<quint32> out;
        // Only whole 4-byte groups are read, so 1 to 3 trailing bytes wait for more data. The
        // bytes 01 02 03 04 give 0x04030201.
        for (qsizetype i = 0; i + 4 <= received_.size(); i += 4) {
            const auto* b = reinterpret_cast<const uchar*>(received_.constData() + i);
            out.push_back(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 |
                          quint32(b[3]) << 24);
        }
        return out;
    }

    void sendWords(const std::vector<quint32>& words) {
        QByteArray bytes;
        for (const quint32 w : words) {
            // Low byte first, matching words(), so 0x04030201 is sent as 01 02 03 04.
            for (int shift = 0; shift < 32; shift += 8) bytes.append(char((w >> shift) & 0xFF));
        }
        QTcpSocket* client = client_.data();
        // With no client connected, the bytes are built and then dropped.
        if (!client) return;
        client->write(bytes);
        client->flush();
    }
    void sendEvent(quint32 code) { sendWords({2000, 1, code}); }
    void disconnectClient() {
        if (QTcpSocket* client = client_.data()) client->disconnectFromHost();
    }

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray received_;
};

// A main window with its two companion windows in a fresh settings store
// and program directory; dialogs answered by FakeDialogs.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        // The profile globals outlive each test, so every test starts from zero profiles, slot 0
        // selected, and every slot blank.
        ProfileCount = 0;
        CurrentProfile = 0;
        ConnectionProfiles.fill(NewConnectionProfile());
    }
    ~MainWindowTest() override {
        // The window is destroyed before the globals are cleared and before core, log, dialogs and
        // env, which as members outlive this body.
        form1.reset();
        ProfileCount = 0;
        CurrentProfile = 0;
    }

    void create() {
        // form1 keeps a reference to core, so core must exist first. As the earlier member, core
        // is also destroyed after form1.
        core = std::make_unique<Core>();
        form1 = std::make_unique<TForm1>(*core);
        // Both companions are built on form1 and kept as raw pointers. The fixture never deletes
        // them itself.
        form2 = new TForm2(form1.get());
        form3 = new TForm3(form1.get());
        form1->setForms(form2, form3);
    }

    // One stored profile at `port`, the window created, shown and exposed.
    void start(quint16 port = 1413) {
        // The profiles must be stored before create(), so the new window finds them.
        storeProfiles(1, port);
        create();
        form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
        ASSERT_EQ(form1->exitRequest(), std::nullopt);
    }

    // Stores `count` profiles named "P1", "P2", ... pointing at `port`.
    void storeProfiles(int count, quint16 port = 1413) {
        // Slot i gets the name "P" followed by i+1. A count of 2 writes P1 to slot 0 and P2 to
        // slot 1, both at 127.0.0.1.
        for (int i = 0; i < count; ++i) {
            tConnectionProfile p = NewConnectionProfile();
            p.Name = QStringLiteral("P%1").arg(i + 1);
            p.ToppyIP = QStringLiteral("127.0.0.1");
            p.ToppyPort = port;
            SaveConnectionProfile(i, p);
        }
    }
    void storeInteger(const QString& name, qint32 value) {
        // Each write opens its own key and closes it straight away.
        SettingsKey key;
        key.WriteInteger(name, value);
        key.Close();
    }
    void storeString(const QString& name, const QString& value) {
        SettingsKey key;
        key.WriteString(name, value);
        key.Close();
    }
    std::optional<qint32> storedInteger(const QString& name) {
        const SettingsKey key;
        // An absent value gives nullopt, not 0, so "never stored" can be told apart from a stored
        // zero.
        if (!key.ValueExists(name)) return std::nullopt;
        return key.ReadInteger(name);
    }

    // The auto-connector answers at once instead of running.
    void autoConnectorAnswers(int result) {
        // Only form2, the auto-connector, gets `result`. Every other modal dialog gets mrCancel.
        dialogs.onExecModal = [this, result](QDialog& dialog) {
            return &dialog == form2 ? result : mrCancel;
        };
    }

    // Through the auto-connector (answered OK) to a connected session.
    void connectTo(FakeReceiver& receiver) {
        autoConnectorAnswers(mrOK);
        form1->Button_ConnectClick();
        // Waits until both ends see the link: the session reports that it is connected and the
        // server holds a connected socket.
        ASSERT_TRUE(waitUntil(
            [&] { return form1->connection().session()->Connected() && receiver.hasClient(); }));
        // Login and HideOsd.
        ASSERT_TRUE(waitUntil([&] { return receiver.words().size() >= 4; }));
    }

    // As the first member, env is destroyed last, so the temporary settings and directories
    // outlive the window.
    TempEnvironment env;
    FakeDialogs dialogs;
    LogCapture log;
    std::unique_ptr<Core> core;
    std::unique_ptr<TForm1> form1;
    TForm2* form2 = nullptr;
    TForm3* form3 = nullptr;
};

}  // namespace nimbrel::test
