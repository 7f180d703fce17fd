// Cell painting, probed by pixels of the grid's grab(): fills, borders and
// the borders a neighbour draws, the selection tint and the cut tint. The
// probes stay away from text, so no glyph pixel is read.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "grid_fixture.h"

namespace {

QRect cellRect(GridFixture& g, int row, int col) { return g.view->visualRect(g.index(row, col)); }

QImage shot(GridFixture& g)
{
    QApplication::processEvents();
    return g.view->viewport()->grab().toImage();
}

// A colour over white at the given alpha, as the painter blends it.
QColor overWhite(int r, int gr, int b, int a)
{
    auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
    return QColor(mix(r), mix(gr), mix(b));
}

::testing::AssertionResult near(const QColor& got, const QColor& want, int tol = 2)
{
    if (std::abs(got.red() - want.red()) <= tol && std::abs(got.green() - want.green()) <= tol &&
        std::abs(got.blue() - want.blue()) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.name().toStdString() << " want " << want.name().toStdString();
}

QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

} // namespace

TEST(CellPaint, FillIsOpaqueAndZeroMeansNone)
{
    GridFixture g;
    g.style(1, 1).colors.background = 0x00FF0000u; // alpha 0 still fills
    g.style(1, 2).colors.background = 0;           // no fill
    g.style(1, 3).colors.background = 0x800000FFu;
    const QImage img = shot(g);
    EXPECT_TRUE(near(at(img, cellRect(g, 1, 1).center().x(), cellRect(g, 1, 1).center().y()), QColor(255, 0, 0), 0));
    EXPECT_TRUE(near(at(img, cellRect(g, 1, 2).center().x(), cellRect(g, 1, 2).center().y()), Qt::white, 0));
    EXPECT_TRUE(near(at(img, cellRect(g, 1, 3).center().x(), cellRect(g, 1, 3).center().y()), QColor(0, 0, 255), 0));
}

TEST(CellPaint, ThinAndThickBordersAndTheNeighbourDrawsThinOnes)
{
    GridFixture g;
    const QColor blue(0, 0, 255), green(0, 160, 0);
    // B2: thin top, thick left, thin right, thick bottom.
    XCalcCellExtend& b2 = g.style(1, 1);
    b2.extFlags.borderTop = 1;
    b2.extFlags.borderLeft = 2;
    b2.extFlags.borderRight = 1;
    b2.extFlags.borderBottom = 2;
    b2.colors.borderTop = b2.colors.borderLeft = 0xFF0000FFu;
    b2.colors.borderRight = b2.colors.borderBottom = 0xFF00A000u;
    // D5: style 3 everywhere: thick top and left, the neighbours' thin right and bottom.
    XCalcCellExtend& d5 = g.style(4, 3);
    d5.extFlags.setBorderByte(0xFF);
    d5.colors.borderTop = d5.colors.borderLeft = d5.colors.borderRight = d5.colors.borderBottom = 0xFF0000FFu;
    const QImage img = shot(g);

    const QRect r = cellRect(g, 1, 1);
    const int cx = r.center().x(), cy = r.center().y();
    EXPECT_TRUE(near(at(img, cx, r.top()), blue, 0));
    EXPECT_FALSE(near(at(img, cx, r.top() + 1), blue, 40));
    EXPECT_TRUE(near(at(img, r.left(), cy), blue, 0));
    EXPECT_TRUE(near(at(img, r.left() + 1, cy), blue, 0));
    EXPECT_FALSE(near(at(img, r.left() + 2, cy), blue, 40));
    // Thin right: one line, on C2's first pixel column, none inside B2.
    EXPECT_TRUE(near(at(img, r.right() + 1, cy), green, 0));
    EXPECT_FALSE(near(at(img, r.right(), cy), green, 40));
    // Thick bottom: B2's own last row and B3's first.
    EXPECT_TRUE(near(at(img, cx, r.bottom()), green, 0));
    EXPECT_TRUE(near(at(img, cx, r.bottom() + 1), green, 0));
    EXPECT_FALSE(near(at(img, cx, r.bottom() - 1), green, 40));

    const QRect d = cellRect(g, 4, 3);
    const int dx = d.center().x(), dy = d.center().y();
    EXPECT_TRUE(near(at(img, dx, d.top() + 1), blue, 0));
    EXPECT_TRUE(near(at(img, d.left() + 1, dy), blue, 0));
    EXPECT_TRUE(near(at(img, d.right() + 1, dy), blue, 0));
    EXPECT_FALSE(near(at(img, d.right(), dy), blue, 40));
    EXPECT_TRUE(near(at(img, dx, d.bottom() + 1), blue, 0));
    EXPECT_FALSE(near(at(img, dx, d.bottom()), blue, 40));
}

TEST(CellPaint, GridLinesAreLightGreyWithoutStyles)
{
    GridFixture g;
    const QImage img = shot(g);
    const QRect r = cellRect(g, 2, 2);
    EXPECT_TRUE(near(at(img, r.center().x(), r.top()), QColor(240, 240, 240), 0));
    EXPECT_TRUE(near(at(img, r.left(), r.center().y()), QColor(245, 245, 245), 0));
    EXPECT_TRUE(near(at(img, r.center().x(), r.center().y()), Qt::white, 0));
}

TEST(CellPaint, SelectionTintCoversFillAndCutTintMarksCutCells)
{
    GridFixture g;
    g.style(2, 2).colors.background = 0xFF000000u;
    g.view->selectRect(xstd::XRect(2, 2, 2, 3), true);
    QImage img = shot(g);
    const QRect black = cellRect(g, 2, 2), white = cellRect(g, 2, 3);
    // The tint (255, 255, 128) at alpha 128 over black and over white.
    auto overBlack = [](int c) { return c * 128 / 255; };
    EXPECT_TRUE(near(at(img, black.center().x(), black.center().y()),
                     QColor(overBlack(255), overBlack(255), overBlack(128))));
    // Under an unfilled cell the view's own selection background shows
    // (the grid's style sheet: rgb(210, 210, 250) at alpha 128), then the tint.
    const QColor panel = overWhite(210, 210, 250, 128);
    auto over = [](int under, int c) { return (c * 128 + under * 127) / 255; };
    EXPECT_TRUE(near(at(img, white.center().x(), white.center().y()),
                     QColor(over(panel.red(), 255), over(panel.green(), 255), over(panel.blue(), 128))));
    // The selection outline above the selected cell.
    EXPECT_FALSE(near(at(img, white.center().x(), white.top()), QColor(240, 240, 240), 4));

    g.view->selectRect(xstd::XRect(6, 0, 6, 0), true);
    g.view->selectRect(xstd::XRect(4, 4, 4, 4), true);
    g.view->cutSelection();
    g.view->selectRect(xstd::XRect(6, 0, 6, 0), true);
    img = shot(g);
    const QRect cut = cellRect(g, 4, 4);
    EXPECT_TRUE(near(at(img, cut.center().x(), cut.center().y()), overWhite(150, 0, 0, 128)));
    g.view->clearCopyCutMarks();
    img = shot(g);
    EXPECT_TRUE(near(at(img, cut.center().x(), cut.center().y()), Qt::white, 0));
}

TEST(CellPaint, ReferenceMarksOnlyWhenAskedFor)
{
    GridFixture g;
    g.setText(0, 0, "B3+1");
    g.view->selectionModel()->setCurrentIndex(g.index(5, 5), QItemSelectionModel::NoUpdate);
    g.view->selectionModel()->setCurrentIndex(g.index(0, 0), QItemSelectionModel::NoUpdate);
    QImage img = shot(g);
    const QRect b3 = cellRect(g, 2, 1);
    EXPECT_TRUE(near(at(img, b3.center().x(), b3.center().y()), Qt::white, 0));
    g.view->setMarkReferences(true);
    g.view->viewport()->update();
    img = shot(g);
    EXPECT_TRUE(near(at(img, b3.center().x(), b3.center().y()), overWhite(255, 240, 240, 80)));
    // The 4 x 4 mark of a cell that refers to cells.
    const QRect a1 = cellRect(g, 0, 0);
    EXPECT_TRUE(near(at(img, a1.right() - 4, a1.top() + 4), QColor(255, 200, 200), 0));
}

// A one-line value wider than its cell shows its leading characters and
// "…", whatever the alignment: its pixels are those of a cell holding that
// very text as a string, a text that fits the cell (a wide cell shows it
// without ink beyond the narrow cell's width; a clipped mark would match
// too). A value that fits is drawn as it is. B2 holds the value, B3 the
// string, in the same column and style; D3 the string again, 400 wide.
TEST(CellPaint, AValueWiderThanItsCellEndsInAnEllipsis)
{
    struct Case
    {
        const char* script;
        int align; // 0 left, 1 centre, 2 right
        bool elided;
    } cases[] = {
        {"2 ** 200", 0, true}, {"2 ** 200", 1, true},     {"2 ** 200", 2, true},
        {"2 ** 1300000", 2, true}, {"12345", 2, false}, {"\"short\"", 1, false},
    };
    GridFixture g;
    g.view->horizontalHeader()->resizeSection(3, 400);
    const QRect inner = cellRect(g, 1, 1).adjusted(2, 2, -2, -2);
    const QPoint down(0, cellRect(g, 2, 1).top() - cellRect(g, 1, 1).top());
    // The text's own margin is 3 pixels, so ink of a fitting text ends
    // before the narrow cell's width less 3.
    const QRect wide = cellRect(g, 2, 3);
    const QRect beyond(wide.left() + inner.width() - 1, wide.top() + 2, 120, wide.height() - 4);
    const auto paintsLike = [&](const QString& text) {
        const std::string script = ("\"" + text + "\"").toUtf8().toStdString();
        g.view->pushSetTextAction(2, 1, script, false);
        g.view->pushSetTextAction(2, 3, script, false);
        const QImage img = shot(g);
        for (int y = beyond.top(); y <= beyond.bottom(); ++y)
            for (int x = beyond.left(); x <= beyond.right(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (img.pixel(x, y) != img.pixel(x + down.x(), y + down.y()))
                    return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " align " + std::to_string(c.align));
        g.style(1, 1).extFlags.align = c.align;
        g.style(2, 1).extFlags.align = c.align;
        g.setText(1, 1, c.script);
        const QString value = g.shown(1, 1);
        ASSERT_FALSE(value.isEmpty());
        int shownDigits = 0; // the k with B2 painted as its first k characters and "…"
        for (int k = 1; k < std::min<int>(value.size(), 64) && shownDigits == 0; ++k)
            if (paintsLike(value.left(k) + QChar(0x2026)))
                shownDigits = k;
        if (c.elided) {
            EXPECT_GE(shownDigits, 3); // an 80-pixel cell has room for more than the mark
        } else {
            EXPECT_EQ(shownDigits, 0);
            EXPECT_TRUE(paintsLike(value));
        }
    }
}

// The view paints every cell with one painter: a cell with its own font,
// colours, borders and marks hands it back as it came, so the next cell (and
// whatever the view draws after the cells) starts from the view's settings.
TEST(CellPaint, APaintedCellLeavesThePainterAsItCame)
{
    GridFixture g;
    // Its own colours, a bold font and a thick top border.
    g.style(1, 1).colors = {0xFFFF0000u, 0xFF00FF00u, 0, 0, 0, 0};
    g.style(1, 1).extFlags.bold = 1;
    g.style(1, 1).extFlags.borderTop = 2;
    g.setText(1, 1, "\"styled\"");
    g.setText(0, 0, "B2+1");
    g.view->setMarkReferences(true);
    g.view->selectRect(xstd::XRect(1, 1, 1, 1), true);

    QImage canvas(400, 200, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    painter.setPen(QPen(QColor(1, 2, 3), 7, Qt::DashLine));
    painter.setFont(QFont("DejaVu Sans", 31));
    painter.setBrush(QColor(4, 5, 6));
    // As the painter holds them (the font resolved for the canvas).
    const QPen pen = painter.pen();
    const QFont font = painter.font();
    const QBrush brush = painter.brush();
    for (const QModelIndex& index : {g.index(1, 1), g.index(0, 0)}) {
        QStyleOptionViewItem option;
        option.rect = QRect(10, 10, 120, 40);
        option.state = QStyle::State_Selected;
        g.view->itemDelegate()->paint(&painter, option, index);
        EXPECT_EQ(painter.pen(), pen) << index.row();
        EXPECT_EQ(painter.font(), font) << index.row();
        EXPECT_EQ(painter.brush(), brush) << index.row();
    }
}
