// nimbrel-handset-pictures DIR: draws the two handset pictures from the
// button table and writes them into DIR as handset_tms.jpg and
// handset_5000.jpg, the files the program ships as resources.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "handset/RemoteImagePainter.h"

namespace {

struct PictureFile {
    nimbrel::HandsetPicture picture;
    const char* name;
};

constexpr PictureFile kFiles[] = {
    {nimbrel::HandsetPicture::Tms, "handset_tms.jpg"},
    {nimbrel::HandsetPicture::Tf5000, "handset_5000.jpg"},
};

// High enough that labels stay crisp, small enough to ship.
constexpr int kJpegQuality = 90;

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts need a GUI application
    if (argc != 2) {
        std::fprintf(stderr, "usage: nimbrel-handset-pictures DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "nimbrel-handset-pictures: no directory %s\n", argv[1]);
        return 1;
    }
    for (const PictureFile& file : kFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(kJpegQuality);
        if (!writer.write(nimbrel::paintHandsetPicture(file.picture))) {
            std::fprintf(stderr, "nimbrel-handset-pictures: %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
