// The colour pop-up: its entries, their shades and tooltips, and what a pick
// marks and emits.
#include <gtest/gtest.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>

#include "FrmSelectColor.h"

namespace {

QWidget* at(FrmSelectColor& f, int row, int column)
{
    // A missing grid, an empty cell and an item without a widget all give null, so callers can
    // assert on the result before using it.
    auto* grid = qobject_cast<QGridLayout*>(f.frame()->layout());
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

QColor entryColor(FrmSelectColor& f, QWidget* w)
{
    // A widget that is no tool button casts to null, is not found among the entries and gives an
    // invalid colour.
    auto it = f.entries().find(qobject_cast<QToolButton*>(w));
    return it == f.entries().end() ? QColor() : it->second;
}

QImage iconImage(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }

struct Named
{
    const char* name;
    int r, g, b;
};
// The palette's named colours, as a user sees them listed.
const Named kNamed[] = {
    {"灰色", 0x7F, 0x7F, 0x7F},   {"红色", 0xFF, 0, 0},       {"橙色", 0xE4, 0x78, 0x33},
    {"铜色", 0xB8, 0x73, 0x33},   {"巧克力", 0xD2, 0x69, 0x1E}, {"粉红", 0xBC, 0x8F, 0x8F},
    {"绿色", 0, 0xFF, 0},         {"暗绿", 0x22, 0x8B, 0x22}, {"青色", 0, 0xFF, 0xFF},
    {"碧绿", 0x70, 0xDB, 0x93},   {"藏青", 0x5F, 0x9F, 0x9F}, {"蓝色", 0, 0, 0xFF},
    {"深蓝色", 0x19, 0x19, 0x70}, {"钴色", 0x3D, 0x59, 0xAB}, {"洋红", 0xFF, 0, 0xFF},
    {"香粉红", 0xFF, 0x1C, 0xAE}, {"蓝紫", 0x9F, 0x5F, 0x9F}, {"褐色", 0xA6, 0x2A, 0xA2},
    {"紫色", 0x99, 0x32, 0xCD},   {"黄色", 0xFF, 0xFF, 0},    {"秋叶", 0xDB, 0xDB, 0x70},
    {"镉黄", 0xFF, 0x99, 0x12},   {"金黄", 0xFF, 0xD7, 0},    {"黄花", 0xDA, 0xA5, 0x69},
};

} // namespace

TEST(ColorPicker, EveryRowRunsFromBlackThroughItsColourToWhite)
{
    FrmSelectColor f(nullptr);
    EXPECT_TRUE(f.windowFlags() & Qt::Popup);
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    // One entry for no colour plus 24 rows of 48 shades, 1153 in all.
    EXPECT_EQ(f.entries().size(), 1u + 24u * 48u);
    for (int i = 0; i < 24; ++i) {
        const Named& n = kNamed[i];
        // Row 0 belongs to the no colour entry, so the named colours start at row 1. kNamed must
        // keep the order of the rows.
        const int row = i + 1;
        auto* label = qobject_cast<QLabel*>(at(f, row, 0));
        ASSERT_NE(label, nullptr) << n.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(n.name));
        EXPECT_EQ(label->styleSheet(), QString("QLabel{color:%1;}").arg(QColor(n.r, n.g, n.b).name()));
        for (int column = 1; column <= 48; ++column) {
            // Step k of 12 from black and step j of 35 to white, rounded down.
            QColor want;
            // The floor falls on the part taken away, not on the result. For red in column 7, k is
            // 6: 255 * 6 / 12 is 127.5, so 127 is removed and 128 stays.
            auto down = [](int c, int k) { return c - static_cast<int>(std::floor(c * (12.0 - k) / 12.0)); };
            // Here the floor falls on the part added. For the green of red in column 14, j is 1:
            // 255 / 35 is about 7.29, so 7 is added.
            auto up = [](int c, int j) { return c + static_cast<int>(std::floor((255.0 - c) * j / 35.0)); };
            if (column <= 12)
                want = QColor(down(n.r, column - 1), down(n.g, column - 1), down(n.b, column - 1));
            else
                want = QColor(up(n.r, column - 13), up(n.g, column - 13), up(n.b, column - 13));
            auto* b = qobject_cast<QToolButton*>(at(f, row, column));
            // Stops here on a gap in the grid, because the button is dereferenced below.
            ASSERT_NE(b, nullptr) << n.name << " " << column;
            EXPECT_EQ(entryColor(f, b).rgba(), want.rgba()) << n.name << " " << column;
            EXPECT_TRUE(b->isCheckable());
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(n.name) + ": " +
                                        QString("rgb(%1, %2, %3, 255)").arg(want.red()).arg(want.green()).arg(want.blue()));
            EXPECT_EQ(iconImage(b->icon()).pixel(12, 12), want.rgba());
        }
        // The fixed points of a row: k is 0 in column 1, which gives black; j is 0 in column 13,
        // the colour itself; j is 35 in column 48, white.
        EXPECT_EQ(entryColor(f, at(f, row, 1)).rgba(), QColor(Qt::black).rgba());
        EXPECT_EQ(entryColor(f, at(f, row, 13)).rgba(), QColor(n.r, n.g, n.b).rgba());
        EXPECT_EQ(entryColor(f, at(f, row, 48)).rgba(), QColor(Qt::white).rgba());
    }
    // The worked shades of red.
    struct Shade
    {
        int column;
        int r, g, b;
    } red[] = {{2, 22, 0, 0}, {7, 128, 0, 0}, {12, 234, 0, 0}, {14, 255, 7, 7}, {47, 255, 247, 247}};
    // These numbers are written out, so they also guard against a mistake in the formulas above.
    // Column 47 has j 34: 255 * 34 / 35 is about 247.7, cut to 247.
    for (const Shade& s : red)
        EXPECT_EQ(entryColor(f, at(f, 2, s.column)), QColor(s.r, s.g, s.b)) << s.column;
    EXPECT_EQ(at(f, 2, 13)->toolTip(), "红色: rgb(255, 0, 0, 255)");
}

TEST(ColorPicker, NoColourEntrySpansSixteenColumnsAndStandsForTransparentBlack)
{
    FrmSelectColor f(nullptr);
    auto* grid = qobject_cast<QGridLayout*>(f.frame()->layout());
    auto* none = qobject_cast<QToolButton*>(at(f, 0, 0));
    ASSERT_NE(none, nullptr);
    int row, column, rowSpan, columnSpan;
    // Asks the grid for the spans, since itemAtPosition finds the entry from each cell it covers
    // and would not tell how wide it is.
    grid->getItemPosition(grid->indexOf(none), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(columnSpan, 16);
    EXPECT_EQ(rowSpan, 1);
    EXPECT_EQ(none->text(), "无颜色(透明色)");
    EXPECT_EQ(none->toolTip(), "rgb(0, 0, 0, 0)");
    EXPECT_EQ(none->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // It cannot be checked, so picking it leaves no entry marked.
    EXPECT_FALSE(none->isCheckable());
    // Alpha 0 is what separates this entry from the opaque black in column 1 of each row.
    EXPECT_EQ(entryColor(f, none).rgba(), 0u);
}

TEST(ColorPicker, ColourIconIsTheColourInsideATransparentBorder)
{
    // Two sizes show that the border stays one pixel wide and does not scale: at 8 the coloured
    // square is 6 by 6, at 24 it is 22 by 22.
    for (int size : {24, 8}) {
        const QImage img = FrmSelectColor::colorIcon(QColor(10, 200, 30), size).pixmap(size, size).toImage();
        ASSERT_EQ(img.width(), size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                EXPECT_EQ(img.pixel(x, y), edge ? 0u : QColor(10, 200, 30).rgba()) << size << " " << x << "," << y;
            }
    }
    EXPECT_EQ(FrmSelectColor::colorText(QColor(1, 2, 3, 4)), "rgb(1, 2, 3, 4)");
}

TEST(ColorPicker, APickMarksItsEntryEmitsItsColourAndCloses)
{
    FrmSelectColor f(nullptr);
    QSignalSpy picked(&f, &FrmSelectColor::onColorSelected);
    auto* redShade = qobject_cast<QToolButton*>(at(f, 2, 13));
    // Row 7 is pure green and column 20 its shade with j 7: 255 * 7 / 35 is 51, so the colour is
    // (51, 255, 51).
    auto* greenShade = qobject_cast<QToolButton*>(at(f, 7, 20));
    auto* none = qobject_cast<QToolButton*>(at(f, 0, 0));
    const QColor green = entryColor(f, greenShade);

    // The steps share one pop-up, so each begins with the mark the step before it left. Picking
    // red twice matters because a click on a checked button would by itself uncheck it.
    struct Step
    {
        const char* name;
        QToolButton* click;
        QColor emitted;
        QToolButton* marked; // the only checked entry afterwards, or null
    } steps[] = {
        {"red", redShade, QColor(255, 0, 0), redShade},
        {"red again stays marked", redShade, QColor(255, 0, 0), redShade},
        {"green moves the mark", greenShade, green, greenShade},
        {"no colour", none, QColor(0, 0, 0, 0), nullptr},
    };
    for (const Step& s : steps) {
        // The pick before this one closed the pop-up, so it is shown again; otherwise the
        // visibility check below would prove nothing.
        f.show();
        picked.clear();
        s.click->click();
        ASSERT_EQ(picked.count(), 1) << s.name;
        EXPECT_EQ(picked[0][0].value<QColor>().rgba(), s.emitted.rgba()) << s.name;
        EXPECT_EQ(f.selectedColor().rgba(), s.emitted.rgba()) << s.name;
        EXPECT_FALSE(f.isVisible()) << s.name;
        // Counting over all entries finds an old mark that was not taken away, which a look at the
        // clicked button alone would miss.
        int checked = 0;
        for (const auto& e : f.entries())
            checked += e.first->isChecked();
        EXPECT_EQ(checked, s.marked ? 1 : 0) << s.name;
        if (s.marked) {
            EXPECT_TRUE(s.marked->isChecked()) << s.name;
        }
    }
}
