/*
 * Checks that the Save-screen menu handler writes the visible picture in the format its file name
 * asks for, refuses other names with a message, and leaves an earlier file of the same name whole
 * when a write fails. It also checks that quick screenshots get a cleaned, time-stamped name in a
 * folder made on demand. The fixture builds a 720×576 picture and replaces the save dialog with a
 * fake that records the filter and default suffix it was shown, and returns whatever path save()
 * put in `chosen`. Each test then reads back the written file together with the messages and
 * errors the fake dialogs collected.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "canvas/Screenshot.h"
#include "platform/Errors.h"

namespace nimbrel {
namespace {

using test::FileSizeLimit;

// Offsets of a JPEG marker's segment (the byte after 0xFF marker) in `data`.
qsizetype findMarker(const QByteArray& data, uchar marker) {
    // Scanning starts at 2 so the start-of-image marker at offset 0 is never matched. The first
    // match wins, and the returned offset is that of the segment's two-byte length, so callers add
    // 2 to reach its payload.
    for (qsizetype i = 2; i + 1 < data.size(); ++i)
        if (uchar(data[i]) == 0xFF && uchar(data[i + 1]) == marker) return i + 2;
    return -1;
}

class ScreenshotTest : public ::testing::Test {
protected:
    // Pixel (100, 100) lies in the plain red left half, which the JPEG case checks within a
    // tolerance; pixel (500, 100) lies in the patterned right half, which the disk-full test reads
    // back.
    ScreenshotTest() : visible(720, 576, QImage::Format_RGB32) {
        // A picture with hard edges and many colours, so a lossy or
        // grey writer cannot pass the exact comparisons.
        for (int y = 0; y < visible.height(); ++y)
            for (int x = 0; x < visible.width(); ++x)
                visible.setPixel(x, y, x < 360 ? qRgb(200, 20, 20) : qRgb(x % 256, y % 256, 90));
        // The fake returns `chosen` unchanged, so an empty `chosen` plays the part of a cancelled
        // dialog.
        dialogs.onSaveFileName = [this](const QString& filter, const QString& suffix) {
            shownFilter = filter;
            shownSuffix = suffix;
            return chosen;
        };
    }

    void save(const QString& name) {
        // An empty name keeps `chosen` empty for the cancel case; any other name becomes a path
        // inside the test's temporary environment, and `chosen` is then also the path the tests
        // read back.
        chosen = name.isEmpty() ? QString() : environment.path(name);
        Menu_File_SaveScreenClick(nullptr, visible);
    }

    test::TempEnvironment environment;
    test::FakeDialogs dialogs;
    QImage visible;
    QString chosen;
    QString shownFilter;
    QString shownSuffix;
};

TEST_F(ScreenshotTest, WritesTheFormatItsExtensionNames) {
    struct Case {
        const char* name;
        QByteArray format;
    };
    // Upper- and mixed-case extensions must pick the same writer as lower case; every case saves
    // the same picture.
    const std::vector<Case> cases = {
        {"shot.jpg", "jpeg"}, {"SHOT.JPG", "jpeg"}, {"shot.jpeg", "jpeg"},
        {"shot.bmp", "bmp"},  {"Shot.Bmp", "bmp"},  {"shot.png", "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(QString::fromLatin1(c.name));
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_TRUE(dialogs.messages.empty());
        QImageReader reader(chosen);
        // The format is taken from the file's bytes rather than its name, so a PNG written under a
        // .jpg name would fail here.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format);
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), QSize(720, 576));
        // BMP and PNG are lossless and must match pixel for pixel; JPEG is only checked for
        // keeping colour and keeping the red half within 8 levels.
        if (c.format != "jpeg") {
            EXPECT_EQ(back, visible);
        } else {
            EXPECT_FALSE(back.allGray());
            const QRgb red = back.pixel(100, 100);
            EXPECT_NEAR(qRed(red), 200, 8);
            EXPECT_NEAR(qGreen(red), 20, 8);
        }
    }
    // These hold the values from the last save, since the fake overwrites them on every call.
    EXPECT_EQ(shownFilter,
              QStringLiteral("JPEG (*.jpg);;Bitmap(*.bmp);;PNG (*.png);;All files (*)"));
    EXPECT_EQ(shownSuffix, QStringLiteral("jpg"));
}

TEST_F(ScreenshotTest, JpegIsBaselineWithQuality75) {
    save(QStringLiteral("shot.jpg"));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_GE(findMarker(data, 0xC0), 0);  // baseline frame
    EXPECT_LT(findMarker(data, 0xC2), 0);  // no progressive frame
    // The first luminance quantiser of quality 75 is the standard table's 16
    // scaled by 50 %.
    const qsizetype dqt = findMarker(data, 0xDB);
    ASSERT_GE(dqt, 0);
    // `dqt` is the offset of the segment's length, so `dqt + 2` holds the precision and table
    // number and `dqt + 3` the table's first value.
    EXPECT_EQ(uchar(data[dqt + 2]), 0x00);  // 8-bit table 0
    EXPECT_EQ(uchar(data[dqt + 3]), 8);
}

TEST_F(ScreenshotTest, UnsupportedExtensionWritesNothingAndSaysWhich) {
    // A missing extension, a trailing dot and a known extension followed by another one must all
    // be refused.
    for (const char* name : {"shot.txt", "shot", "shot.", "shot.jpg.gif"}) {
        SCOPED_TRACE(name);
        // Messages accumulate across saves, so each case clears them to count exactly one.
        dialogs.messages.clear();
        save(QString::fromLatin1(name));
        EXPECT_FALSE(QFile::exists(chosen));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Nimbrel"));
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral(".jpg, .jpeg, .bmp or .png")));
    }
    // An empty program folder shows that no file of any name was written for the refused names.
    EXPECT_EQ(QDir(environment.programDir()).entryList(QDir::Files), QStringList());
}

TEST_F(ScreenshotTest, CancelDoesNothingAndAnUnwritableFileShowsTheError) {
    // An empty name is a cancelled dialog: neither a message nor an error may follow.
    save(QString());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // A path through a folder that does not exist makes the write fail, with one error naming the
    // file.
    save(QStringLiteral("no such folder/shot.png"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot write \"")));
    EXPECT_FALSE(QFile::exists(chosen));

    // A failed write leaves an earlier screenshot of the same name whole.
    save(QStringLiteral("kept.png"));
    const QImage before(chosen);
    ASSERT_FALSE(before.isNull());
    // A null image cannot be written, so this save fails on top of the good kept.png; together
    // with the earlier error the count reaches 2.
    QImage empty;
    chosen = environment.path(QStringLiteral("kept.png"));
    Menu_File_SaveScreenClick(nullptr, empty);
    EXPECT_EQ(dialogs.errors.size(), 2);
    // The file still holds the first picture, so the failed save neither truncated nor replaced
    // it.
    EXPECT_EQ(QImage(chosen).convertToFormat(QImage::Format_RGB32), visible);
}

// The disk fills while the last few kilobytes of a BMP (1,244,214 bytes) are
// written: the error is shown and the earlier screenshot of that name stays
// whole, rather than a cut-off file replacing it as if saved.
TEST_F(ScreenshotTest, DiskFillingUpAtTheEndKeepsTheEarlierFile) {
    save(QStringLiteral("kept.bmp"));
    ASSERT_TRUE(dialogs.errors.isEmpty());
    const qint64 whole = QFileInfo(chosen).size();
    // 54 header bytes plus 3 bytes per pixel. Each 720-pixel row is 2160 bytes, already a multiple
    // of 4, so no padding is added, giving 54 + 1,244,160.
    ASSERT_EQ(whole, 54 + 720 * 576 * 3);
    // New content, so a partly written file would differ from the earlier one.
    visible.fill(qRgb(1, 2, 3));
    {
        // The limit sits 4000 bytes below the full size and is held only by this block, so the
        // save runs out of room near its end.
        FileSizeLimit full(static_cast<rlim_t>(whole - 4000));
        Menu_File_SaveScreenClick(nullptr, visible);
    }
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot write \"")));
    EXPECT_EQ(QFileInfo(chosen).size(), whole);
    // The right-half pattern at (500, 100) is still there instead of the fill colour.
    EXPECT_EQ(QImage(chosen).pixel(500, 100), qRgb(500 % 256, 100, 90));
    // Only kept.bmp remains, so no partial or temporary file was left beside it.
    EXPECT_EQ(QDir(environment.programDir()).entryList(QDir::Files),
              QStringList{QStringLiteral("kept.bmp")});
}

TEST(QuickScreenshotName, IsTheProfileAndTheTimeWithCharactersAFileNameCannotHoldReplaced) {
    const QDateTime time(QDate(2026, 3, 9), QTime(7, 5, 4));
    struct Case {
        QString profile;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("Toppy"), QStringLiteral("Nimbrel_Toppy_20260309-070504.png")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"),
         QStringLiteral("Nimbrel_a_b_c_d_e_f_g_h_i_j_20260309-070504.png")},
        {QStringLiteral("tab\there"), QStringLiteral("Nimbrel_tab_here_20260309-070504.png")},
        {QStringLiteral("Wohnzimmer \u00e4"),
         QStringLiteral("Nimbrel_Wohnzimmer \u00e4_20260309-070504.png")},
        {QString(), QStringLiteral("Nimbrel__20260309-070504.png")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quickScreenshotName(c.profile, time), c.name) << c.profile.toStdString();
}

TEST_F(ScreenshotTest, QuickScreenshotMakesItsFolderAndKeepsAnEarlierShotOfTheSameSecond) {
    const QDateTime time(QDate(2026, 3, 9), QTime(7, 5, 4));
    const QString folder = environment.path(QStringLiteral("Pictures/new"));
    // Both saves use the same second, so the second must not overwrite the first and gets -2
    // before the extension. Pictures/new does not exist beforehand, so the first save must create
    // it.
    const QString first = saveQuickScreenshot(visible, folder, QStringLiteral("P"), time);
    const QString second = saveQuickScreenshot(visible, folder, QStringLiteral("P"), time);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Nimbrel_P_20260309-070504.png"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Nimbrel_P_20260309-070504-2.png"));
    for (const QString& path : {first, second}) {
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), visible);
    }
    // A folder that cannot be made: the error, nothing else.
    QFile blocker(environment.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(saveQuickScreenshot(visible, blocker.fileName() + QStringLiteral("/sub"),
                                     QStringLiteral("P"), time),
                 FileError);
}

}  // namespace
}  // namespace nimbrel
