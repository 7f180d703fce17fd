// The sample document that the build writes beside the program: it opens
// with the page's reader, no cell holds an error, and its numbers are right.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"

#ifdef NORIK_SAMPLE_DOCUMENT

TEST(SampleDocument, OpensWithoutErrorsAndShowsTheRightValues)
{
    XTablePage page(nullptr, "sample.norik");
    ASSERT_TRUE(page.open(NORIK_SAMPLE_DOCUMENT));
    EXPECT_FALSE(page.isModified());

    int cells = 0;
    page.table().visitCells(page.table().mainRect(), [&](huge::XCell* cell) {
        ++cells;
        EXPECT_NE(cell->value().typeId(), huge::VT_CELLERROR) << cell->row() << "," << cell->col() << ": "
                                                                << cell->valueText();
        EXPECT_FALSE(cell->value().isNull()) << cell->row() << "," << cell->col();
    });
    EXPECT_GE(cells, 40);

    // Whole values from python3 (2**521-1, math.factorial(50), pow(5, -1,
    // 2**127-1), pow(3, 10**100, 2**521-1), math.gcd, hashlib.sha256 twice
    // over b"norik", sums); float prefixes from mpmath at 110 digits.
    const struct
    {
        int row; // of column B, counted from 1
        const char* value;
        bool prefix; // a float: only its leading digits are compared
    } cases[] = {
        {2,
         "68647976601306097149819007990813932172694353001433054093944634591855431833976560521225596406614545549772963113914"
         "80858037121987999716643812574028291115057151",
         false},
        {3, "true", false},
        {4, "30414093201713378043612608166064768844377641568960512000000000000", false},
        {5,
         "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706",
         true},
        {6,
         "1.41421356237309504880168872420969807856967187537694807317667973799073247846210703885038753432764157",
         true},
        {7,
         "2.71828182845904523536028747135266249775724709369995957496696762772407663035354759457138217852516642",
         true},
        {8, "68056473384187692692674921486353642291", false},
        {9,
         "61285220058377258564388576516137537859471604059402557385559557018780466147266121434372019702068957332501343311721"
         "83334742359284750110148865226235059165143005",
         false},
        {10, "1073741823", false},
        {11, "0x91af315a86215a79b7824062a866099c682fe99aa5d61181041cf27d985a6ee2", false},
        {12, "338350", false},
        {24, "113394131858832552133", false},
    };
    for (const auto& c : cases) {
        const QString shown = page.model()->data(page.model()->index(c.row - 1, 1), Qt::DisplayRole).toString();
        if (c.prefix) {
            EXPECT_TRUE(shown.startsWith(c.value)) << "B" << c.row << ": " << shown.toStdString();
            // Shown at the precision chosen (8 or 20 limbs), not at one limb.
            EXPECT_GT(shown.size(), 150) << "B" << c.row;
        } else {
            EXPECT_EQ(shown.toStdString(), c.value) << "B" << c.row;
        }
    }

    // The header row is styled: bold on a fill.
    for (int col : {0, 1}) {
        huge::XCell* cell = page.table().getCell(0, col);
        ASSERT_NE(cell, nullptr);
        const auto* style = dynamic_cast<const XCalcCellExtend*>(cell->extend());
        ASSERT_NE(style, nullptr);
        EXPECT_TRUE(style->extFlags.bold);
        EXPECT_NE(style->colors.background, 0u);
    }
}

#endif
