// nimbrel-handset-pictures DIR [RATIO]: draws the two handset pictures from
// the button table, as the program shows them on a screen of RATIO device
// pixels per pixel (default 1), into DIR as handset_tms.png and
// handset_5000.png: for documentation and for looking at a change of the
// table or the painter without running the program.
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
    {nimbrel::HandsetPicture::Tms, "handset_tms.png"},
    {nimbrel::HandsetPicture::Tf5000, "handset_5000.png"},
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts need a GUI application
    const double ratio = argc == 3 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    if (argc < 2 || argc > 3 || ratio < 1 || ratio > 8) {
        std::fprintf(stderr, "usage: nimbrel-handset-pictures DIR [RATIO 1..8]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "nimbrel-handset-pictures: no directory %s\n", argv[1]);
        return 1;
    }
    for (const PictureFile& file : kFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        QImageWriter writer(path, "png");
        if (!writer.write(nimbrel::paintHandsetPicture(file.picture, ratio))) {
            std::fprintf(stderr, "nimbrel-handset-pictures: %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
