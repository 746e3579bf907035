/*
 * A test fixture shared by the settings and profile tests. Its constructor resets the global
 * profile table, count and current index. Each test gets its own temporary environment for paths,
 * plus helpers to read a file as UTF-8, write one with a given mode, and read permission bits. A
 * generator builds sample profiles that differ from the defaults.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <sys/stat.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/SettingsStore.h"

namespace nimbrel::test {

// A fresh settings store, program directory and profile table for each test.
class StoreTest : public ::testing::Test {
protected:
    // The profile table and its counters are global, so they are cleared here to keep one test's
    // profiles out of the next.
    StoreTest() {
        ConnectionProfiles.fill(tConnectionProfile{});
        ProfileCount = 0;
        CurrentProfile = 0;
    }

    static QString readFile(const QString& path) {
        QFile file(path);
        // A missing or unreadable file reads as an empty string.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }

    static void writeFile(const QString& path, const QByteArray& content, int mode = 0644) {
        QFile file(path);
        // ASSERT_TRUE in a void helper only returns from the helper; the calling test continues.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
        // The mode is set by chmod after writing, so it holds whatever the umask made of the file
        // at creation.
        file.close();
        ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
    }

    static int modeOf(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
        // The mask keeps permission, setuid, setgid and sticky bits and drops the file-type bits;
        // a failed stat gives -1.
        return static_cast<int>(st.st_mode & 07777);
    }

    QString iniPath() const { return env.path(QStringLiteral("NimbrelProfiles.ini")); }

    // A profile whose every field differs from the defaults, with texts that
    // an INI file has to quote.
    static tConnectionProfile sample(int n) {
        tConnectionProfile p;
        // The leading space, comma, "@" and non-ASCII letter all need quoting or encoding in an
        // INI file.
        p.Name = QStringLiteral(" Living room, box %1 @ \u00e4").arg(n);
        p.CorvixInUse = true;
        p.CorvixIP = QStringLiteral("10.0.0.%1").arg(n);
        p.CorvixPort = static_cast<quint16>(2000 + n);
        p.CorvixTimeout = 2;
        p.CorvixRetries = 4;
        p.CorvixRemoteMode = 4;
        p.CorvixPowerOnMode = 1;
        p.CorvixPingIP = QStringLiteral("10.0.1.%1").arg(n);
        // The last byte is n padded to two decimal digits, e.g. n = 3 gives "AA:BB:CC:DD:EE:03".
        p.CorvixPingMAC = QStringLiteral("AA:BB:CC:DD:EE:%1").arg(n, 2, 10, QLatin1Char('0'));
        p.ToppyIP = QStringLiteral("10.0.2.%1").arg(n);
        // Both ends of the 16-bit port range: ToppyPort at the top, ToppyVFDPort at zero.
        p.ToppyPort = 65535;
        p.ToppyVFDPort = 0;
        p.BootTimeout = 30 + n;
        p.BootRetries = 5;
        // A negative hash, as a password hash whose top bit is set would be.
        p.PwdHash = -123456789 - n;
        p.NimbrelTimeout = 60;
        return p;
    }

    TempEnvironment env;
};

}  // namespace nimbrel::test
