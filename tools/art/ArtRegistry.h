#pragma once
// The pictures that norik-art draws: each is a file name below the output
// folder, a pixel size and a drawing function, registered from its own
// source file with NORIK_ART. The format follows the file's extension
// (.png, .ico, .jpg).

#include <QPainter>
#include <QRectF>
#include <vector>

struct ArtPiece
{
    const char* file;
    int width;
    int height;
    void (*draw)(QPainter& p, const QRectF& r);
};

class ArtRegistry
{
public:
    static std::vector<ArtPiece>& pieces()
    {
        static std::vector<ArtPiece> all;
        return all;
    }
    struct Add
    {
        explicit Add(const ArtPiece& piece) { pieces().push_back(piece); }
    };
};

#define NORIK_ART_CAT2(a, b) a##b
#define NORIK_ART_CAT(a, b) NORIK_ART_CAT2(a, b)
#define NORIK_ART(file, width, height, fn) \
    static const ArtRegistry::Add NORIK_ART_CAT(artPiece_, __LINE__)(ArtPiece{file, width, height, fn})

// Shared pens and shapes of the icon set (art_shapes.cpp).
namespace art {
QColor ink();       // outlines
QColor paper();     // sheet fill
QColor accent();    // blue highlights
QColor warm();      // orange highlights
// A sheet with a folded top-right corner inside r.
void sheet(QPainter& p, const QRectF& r);
// A floppy disk inside r.
void disk(QPainter& p, const QRectF& r);
// A curved arrow: a half circle ending in a head; mirrored for redo.
void turnArrow(QPainter& p, const QRectF& r, bool mirrored);
} // namespace art
