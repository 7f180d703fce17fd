#pragma once
// A document layout that lays nothing out: the document of a long text's
// whole text (XCellScriptEditor) is edited and never shown, and Qt's own
// layout would lay each changed paragraph out whole, a million characters
// taking seconds. A document tells of its changes (contentsChange) only
// while it has a layout.

#include <QAbstractTextDocumentLayout>

class XTextNoLayout : public QAbstractTextDocumentLayout
{
public:
    explicit XTextNoLayout(QTextDocument* document);

    void draw(QPainter*, const PaintContext&) override;
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame*) const override;
    QRectF blockBoundingRect(const QTextBlock&) const override;

protected:
    void documentChanged(int, int, int) override;
};
