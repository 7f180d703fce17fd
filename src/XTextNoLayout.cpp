/*
 * Answers each layout query with a fixed value (one page, no hit, null sizes and rectangles) and
 * ignores change notices, so an edit costs no layout work here however long its paragraph.
 */
#include "XTextNoLayout.h"

XTextNoLayout::XTextNoLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

void XTextNoLayout::draw(QPainter*, const PaintContext&) {}

int XTextNoLayout::hitTest(const QPointF&, Qt::HitTestAccuracy) const { return -1; }

int XTextNoLayout::pageCount() const { return 1; }

QSizeF XTextNoLayout::documentSize() const { return QSizeF(); }

QRectF XTextNoLayout::frameBoundingRect(QTextFrame*) const { return QRectF(); }

QRectF XTextNoLayout::blockBoundingRect(const QTextBlock&) const { return QRectF(); }

void XTextNoLayout::documentChanged(int, int, int) {}
