#pragma once

#include <QByteArray>
#include <QString>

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

// "Save Screenshot...": asks for a file name and saves the visible image. A
// name with an extension that no supported format has writes nothing and says
// so in a message box naming the supported extensions; a file that cannot be
// written shows the error.
void Menu_File_SaveScreenClick(QWidget* parent, const QImage& visible);

}  // namespace nimbrel
