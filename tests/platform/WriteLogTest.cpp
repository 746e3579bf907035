#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/WriteLog.h"

using nimbrel::FlushLog;
using nimbrel::LogLine;
using nimbrel::WriteLog;

namespace {

std::string text(const LogLine& line) {
    return std::string(line.text());
}

// Points the log's chunks at a file of its own for one test.
class LogToFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("log.txt"));
        stream_ = std::fopen(QFile::encodeName(path_).constData(), "w");
        ASSERT_NE(stream_, nullptr);
        nimbrel::setLogStream(stream_);
    }
    void TearDown() override {
        nimbrel::setLogStream(nullptr);
        if (stream_) std::fclose(stream_);
    }
    QByteArray written() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private:
    QTemporaryDir dir_;
    QString path_;
    FILE* stream_ = nullptr;
};

}  // namespace

TEST(LogLine, FormatsTextAndNumbersByHand) {
    EXPECT_EQ(text(LogLine() << "ProcessOSDMacroblock " << 44), "ProcessOSDMacroblock 44");
    EXPECT_EQ(text(LogLine() << "receive " << QByteArray("tcp1 127.0.0.1:7001") << ": max "
                             << 262144 << " Bytes"),
              "receive tcp1 127.0.0.1:7001: max 262144 Bytes");
    EXPECT_EQ(text(LogLine() << 0 << ' ' << -1 << ' ' << INT_MIN << ' ' << INT_MAX),
              "0 -1 -2147483648 2147483647");
    EXPECT_EQ(text(LogLine() << INT64_MIN << ' ' << UINT64_MAX << ' ' << quint32{4294967295u}),
              "-9223372036854775808 18446744073709551615 4294967295");
    // Text of the program is converted to the local encoding, as WriteLog(QString) does.
    EXPECT_EQ(text(LogLine() << QStringLiteral("Wohnzimmer \u00e4")),
              QStringLiteral("Wohnzimmer \u00e4").toLocal8Bit().toStdString());
}

TEST(LogLine, KeepsEveryByteOfALineLongerThanItsStackBuffer) {
    const std::string piece(300, 'x');
    LogLine line;
    line << "a " << piece << " b " << 12345;
    EXPECT_EQ(text(line), "a " + piece + " b 12345");
    line << " c";
    EXPECT_EQ(text(line), "a " + piece + " b 12345 c");
}

TEST_F(LogToFile, LinesWaitForAFullChunkOrAFlushAndKeepTheirOrder) {
    nimbrel::test::LogCapture capture;
    WriteLog(QStringLiteral("first"));
    WriteLog(LogLine() << "second " << 2);
    EXPECT_EQ(written(), QByteArray()) << "two short lines are held back";
    FlushLog();
    EXPECT_EQ(written(), QByteArray("first\nsecond 2\n"));
    // The observer of the tests still sees each line as it is written.
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("first"), QStringLiteral("second 2")}));

    // A picture's worth of block lines goes out in chunks without a flush.
    QByteArray expected("first\nsecond 2\n");
    for (int block = 0; block < 5000; ++block) {
        WriteLog(LogLine() << "ProcessOSDMacroblock " << block % 1620);
        expected += "ProcessOSDMacroblock " + QByteArray::number(block % 1620) + '\n';
    }
    const QByteArray before = written();
    EXPECT_GE(before.size(), 64 * 1024);
    EXPECT_LT(before.size(), expected.size());
    EXPECT_TRUE(expected.startsWith(before));
    FlushLog();
    EXPECT_EQ(written(), expected);
}

TEST_F(LogToFile, AQuietLogIsStillWrittenWithinAboutASecond) {
    WriteLog(QStringLiteral("connected tcp1 127.0.0.1:7001"));
    // Gathered rather than written at once: nothing yet after the event
    // loop's next turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(written().isEmpty());
    // Generous bound: the flush is due after one second on the event loop.
    ASSERT_TRUE(nimbrel::test::waitUntil([&] { return !written().isEmpty(); }, 5000));
    EXPECT_EQ(written(), QByteArray("connected tcp1 127.0.0.1:7001\n"));
}

namespace {

// Every level over the same lines: a connection, a picture's blocks, the
// keep-alives of an idle second, and a line after them.
class LogLevels : public LogToFile {
protected:
    void SetUp() override {
        LogToFile::SetUp();
        nimbrel::Clock::setDriven(1000);
    }
    void TearDown() override {
        nimbrel::setLogLevel(nimbrel::LogLevel::Full);
        nimbrel::Clock::useRealTime();
        LogToFile::TearDown();
    }
    static void block(int code) {
        WriteLog(LogLine() << "ProcessOSDMacroblock " << code, nimbrel::LogKind::OsdBlock);
    }
    static void keepAlive() {
        const nimbrel::LogKindScope scope(nimbrel::LogKind::KeepAlive);
        WriteLog(LogLine() << "send tcp1 127.0.0.1:7001: 4 Bytes");
    }
    void writeSession() {
        WriteLog(QStringLiteral("connected tcp1 127.0.0.1:7001"));
        for (int code = 0; code < 3; ++code) block(code);
        keepAlive();
        nimbrel::Clock::advance(999);
        block(3);  // still within the first second
        nimbrel::Clock::advance(1);
        block(4);  // a second after the first block: the counts go out
        nimbrel::Clock::advance(500);
        keepAlive();
        WriteLog(QStringLiteral("close tcp1 127.0.0.1:7001"));
        FlushLog();
    }
};

}  // namespace

TEST_F(LogLevels, SummaryCountsTheFrequentLinesOnceASecondAndKeepsTheRest) {
    struct Case {
        nimbrel::LogLevel level;
        QByteArray expected;
    };
    const Case cases[] = {
        {nimbrel::LogLevel::Full,
         "connected tcp1 127.0.0.1:7001\n"
         "ProcessOSDMacroblock 0\nProcessOSDMacroblock 1\nProcessOSDMacroblock 2\n"
         "send tcp1 127.0.0.1:7001: 4 Bytes\n"
         "ProcessOSDMacroblock 3\nProcessOSDMacroblock 4\n"
         "send tcp1 127.0.0.1:7001: 4 Bytes\n"
         "close tcp1 127.0.0.1:7001\n"},
        // The last count is written before the line that follows the flush.
        {nimbrel::LogLevel::Summary,
         "connected tcp1 127.0.0.1:7001\n"
         "Summary: 5 OSD blocks, 1 keep-alive\n"
         "close tcp1 127.0.0.1:7001\n"
         "Summary: 0 OSD blocks, 1 keep-alive\n"},
        {nimbrel::LogLevel::Off, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        TearDown();
        SetUp();
        nimbrel::setLogLevel(c.level);
        writeSession();
        EXPECT_EQ(written(), c.expected);
    }
}

TEST(LogLevelNames, AreTheOptionsWords) {
    EXPECT_EQ(nimbrel::logLevelNamed(QStringLiteral("full")), nimbrel::LogLevel::Full);
    EXPECT_EQ(nimbrel::logLevelNamed(QStringLiteral("summary")), nimbrel::LogLevel::Summary);
    EXPECT_EQ(nimbrel::logLevelNamed(QStringLiteral("off")), nimbrel::LogLevel::Off);
    for (const char* bad : {"", "Full", "none", "summary "})
        EXPECT_EQ(nimbrel::logLevelNamed(QString::fromLatin1(bad)), std::nullopt) << bad;
}
