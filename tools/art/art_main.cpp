// norik-art <output folder> <guide text>: draws every registered picture
// into the output folder and typesets the guide into doc/help.pdf there.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ArtRegistry.h"

bool writeHelp(const QString& guide, const QString& pdf); // art_help.cpp

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: norik-art <output folder> <guide text>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (const ArtPiece& piece : ArtRegistry::pieces()) {
        QString file = out.filePath(QString::fromUtf8(piece.file));
        QDir().mkpath(QFileInfo(file).absolutePath());
        bool opaque = file.endsWith(".jpg");
        QImage image(piece.width, piece.height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.fill(opaque ? Qt::white : Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            piece.draw(p, QRectF(0, 0, piece.width, piece.height));
        }
        if (!image.save(file)) {
            std::fprintf(stderr, "norik-art: cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    QDir().mkpath(out.filePath("doc"));
    if (!writeHelp(QString::fromLocal8Bit(argv[2]), out.filePath("doc/help.pdf"))) {
        std::fprintf(stderr, "norik-art: cannot write the help document\n");
        ++failures;
    }
    return failures ? 1 : 0;
}
