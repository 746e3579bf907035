#include "canvas/Screenshot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <array>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace nimbrel {

namespace {

// Extension (lower case, with its dot) and the image writer's format name.
constexpr std::array<std::pair<const char*, const char*>, 4> kFormats = {{
    {".jpg", "jpeg"},
    {".jpeg", "jpeg"},
    {".bmp", "bmp"},
    {".png", "png"},
}};

constexpr int kJpegQuality = 75;

// Only A to Z are lowered, whatever the locale: "SHOT.JPG" is a JPEG name, and
// no locale's case rules may turn another letter into one.
QString lowerAscii(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

}  // namespace

QByteArray screenshotFormat(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return {};
    const QString ext = lowerAscii(name.mid(dot));
    for (const auto& [extension, format] : kFormats)
        if (ext == QLatin1String(extension)) return QByteArray(format);
    return {};
}

void writeScreenshot(const QImage& image, const QString& fileName, const QByteArray& format) {
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        throw FileError(QCoreApplication::translate("Screenshot", "Cannot write \"%1\": %2")
                            .arg(fileName, reason));
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    QImageWriter writer(&file, format);
    if (format == "jpeg") {
        writer.setQuality(kJpegQuality);
        writer.setOptimizedWrite(true);
        writer.setProgressiveScanWrite(false);
    }
    // RGB32 pictures are written in colour: 24 bits per pixel in BMP and
    // PNG, three components in JPEG.
    if (!writer.write(image)) fail(writer.errorString());
    // QSaveFile (Qt 6.4) does not check the flush of its last buffered bytes
    // and commits a cut-off file over an earlier screenshot on a full disk;
    // flushing here catches that write before the old file is replaced.
    if (!file.flush()) fail(file.errorString());
    if (!file.commit()) fail(file.errorString());
}

namespace {

// A screenshot's name without its extension: "Nimbrel_<profile>_<stamp>".
QString screenshotStem(const QString& profile, const QDateTime& time) {
    QString name = profile;
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    return QStringLiteral("Nimbrel_%1_%2")
        .arg(name, time.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

}  // namespace

QString quickScreenshotName(const QString& profile, const QDateTime& time) {
    return screenshotStem(profile, time) + QStringLiteral(".png");
}

QString saveQuickScreenshot(const QImage& visible, const QString& folder, const QString& profile,
                            const QDateTime& time) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw FileError(
            QCoreApplication::translate("Screenshot", "Cannot make the folder \"%1\"").arg(folder));
    const QString stem = screenshotStem(profile, time);
    QString path = dir.filePath(quickScreenshotName(profile, time));
    // Two shots in one second keep both.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.png").arg(n));
    writeScreenshot(visible, path, "png");
    return path;
}

QString suggestedScreenshotPath(const QString& lastFolder, const QString& pictures,
                                const QString& profile, const QDateTime& time) {
    const QString folder =
        !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : pictures;
    return QDir(folder).filePath(screenshotStem(profile, time) + QStringLiteral(".jpg"));
}

QString Menu_File_SaveScreenClick(QWidget* parent, const QImage& visible,
                                  const QString& suggested) {
    QString written;
    guarded(parent, [&] {
        const QString fileName = Dialogs::instance().saveFileName(
            parent, QCoreApplication::translate("Screenshot", "Save Screenshot"),
            //: The save dialog's file types; keep the patterns in parentheses as they are.
            QCoreApplication::translate("Screenshot",
                                        "JPEG (*.jpg);;Bitmap(*.bmp);;PNG (*.png);;All files (*)"),
            QStringLiteral("jpg"), suggested);
        if (fileName.isEmpty()) return;
        const QByteArray format = screenshotFormat(fileName);
        if (format.isEmpty()) {
            // A name that no format fits would otherwise leave the user
            // believing the picture was saved.
            Dialogs::instance().message(
                parent, QStringLiteral("Nimbrel"),
                QCoreApplication::translate("Screenshot",
                                            "Nothing was saved to \"%1\". Screenshots can be "
                                            "saved as .jpg, .jpeg, .bmp or .png files.")
                    .arg(QFileInfo(fileName).fileName()),
                QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
        writeScreenshot(visible, fileName, format);
        written = fileName;
    });
    return written;
}

}  // namespace nimbrel
