#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;
class QImage;
class QWidget;

namespace nimbrel {

// The file format a screenshot name asks for, by its extension (compared
// without regard to ASCII case): ".jpg" and ".jpeg" JPEG, ".bmp" BMP, ".png"
// PNG. Empty for anything else.
QByteArray screenshotFormat(const QString& fileName);

// Writes `image` to `fileName` in `format` (as screenshotFormat gives it):
// JPEG with quality 75, optimised, baseline, in colour; BMP and PNG lossless.
// The file is replaced only once it is written whole; raises FileError when it
// cannot be written.
void writeScreenshot(const QImage& image, const QString& fileName, const QByteArray& format);

// The file name of a quick screenshot: "Nimbrel_<profile>_<yyyyMMdd-HHmmss>.png",
// each character of the profile's name that a file name cannot hold (a path
// separator, a control character, one of the characters other desktops
// refuse: \ / : * ? " < > |) replaced by "_".
QString quickScreenshotName(const QString& profile, const QDateTime& time);

// "Quick screenshot": saves `visible` as PNG in `folder` (made when missing)
// under quickScreenshotName, with "-2", "-3", ... before the extension when a
// shot of the same second exists already; gives the file's path. Raises
// FileError when it cannot be written.
QString saveQuickScreenshot(const QImage& visible, const QString& folder, const QString& profile,
                            const QDateTime& time);

// Where "Save Screenshot..." opens: the last folder a screenshot was saved
// to while it still exists, else `pictures`; the name as a quick
// screenshot's, as a JPEG.
QString suggestedScreenshotPath(const QString& lastFolder, const QString& pictures,
                                const QString& profile, const QDateTime& time);

// "Save Screenshot...": asks for a file name, opening at `suggested`, and
// saves the visible image; gives the file written (empty when none was). A
// name with an extension that no supported format has writes nothing and says
// so in a message box naming the supported extensions; a file that cannot be
// written shows the error.
QString Menu_File_SaveScreenClick(QWidget* parent, const QImage& visible,
                                  const QString& suggested = QString());

}  // namespace nimbrel
