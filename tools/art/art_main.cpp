// norik-art <output folder>: draws every registered picture into the output
// folder. (The guide, doc/help.pdf, is typeset by norik-guide.)

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ArtRegistry.h"

// Paints each registered piece on an image of its own size and saves it below the output folder,
// making subfolders as needed. A failed save is counted and the loop goes on; the exit code is
// then 1, or 2 for a wrong argument count.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norik-art <output folder>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (const ArtPiece& piece : ArtRegistry::pieces()) {
        QString file = out.filePath(QString::fromUtf8(piece.file));
        QDir().mkpath(QFileInfo(file).absolutePath());
        // JPEG has no alpha channel, so such a picture starts on white; others start transparent.
        bool opaque = file.endsWith(".jpg");
        QImage image(piece.width, piece.height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.fill(opaque ? Qt::white : Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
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
    return failures ? 1 : 0;
}
