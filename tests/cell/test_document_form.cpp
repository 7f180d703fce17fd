// The document file's framing: two blocks after their little-endian
// lengths, the second two counted lists of little-endian int32 sizes.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "XDocumentForm.h"

using huge::XDocumentForm;

namespace {

// Takes ints so the cases can list plain literals such as 0xff. The cast keeps only the low eight
// bits, so an entry outside 0 to 255 would wrap silently.
std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Gives the message of the runtime_error that split throws, or an empty string when it returns.
// The blocks themselves are dropped, and an exception of another type passes through and fails the
// test.
std::string errorOfSplit(const std::vector<uint8_t>& data)
{
    try {
        XDocumentForm::split(data.data(), data.size());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(DocumentForm, Blocks)
{
    // Damage to the table's frame refuses the file; damage from the header
    // block's length on keeps the table and says why beside it.
    const struct
    {
        const char* name;
        // Each length counts only the bytes after it: in "both", 2 takes 7 and 8, then 1 takes 9.
        std::vector<uint8_t> data;
        std::vector<uint8_t> table, headers;
        // The thrown message. When it is not empty, the three other expectations are not compared.
        const char* error;
        // Reported in the result instead of thrown, so the table block is still checked beside it.
        const char* headersDamage;
    } cases[] = {
        {"both", bytes({2, 0, 0, 0, 7, 8, 1, 0, 0, 0, 9}), bytes({7, 8}), bytes({9}), "", ""},
        {"table only", bytes({1, 0, 0, 0, 5}), bytes({5}), {}, "", ""},
        {"empty file", {}, {}, {}, "", ""},
        {"bytes after the second block", bytes({0, 0, 0, 0, 1, 0, 0, 0, 3, 4, 4}), {}, bytes({3}), "", ""},
        {"cut table length", bytes({1, 0}), {}, {}, "damaged document: it ends inside a block length", ""},
        {"negative length", bytes({0xfb, 0xff, 0xff, 0xff}), {}, {}, "damaged document: a block length of -5 bytes",
         ""},
        {"length past the end", bytes({0x00, 0x01, 0, 0, 1, 2}), {}, {},
         "damaged document: a block of 256 bytes, but only 2 bytes follow", ""},
        {"huge length", bytes({0xff, 0xff, 0xff, 0x7f}), {}, {},
         "damaged document: a block of 2147483647 bytes, but only 0 bytes follow", ""},
        {"cut header length", bytes({1, 0, 0, 0, 5, 1, 0}), bytes({5}), {}, "",
         "damaged document: it ends inside a block length"},
        {"negative header length", bytes({1, 0, 0, 0, 5, 0xfe, 0xff, 0xff, 0xff, 1}), bytes({5}), {}, "",
         "damaged document: a block length of -2 bytes"},
        {"header block cut short", bytes({1, 0, 0, 0, 5, 9, 0, 0, 0, 1, 2}), bytes({5}), {}, "",
         "damaged document: a block of 9 bytes, but only 2 bytes follow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOfSplit(c.data), c.error) << c.name;
        // A refused file has no blocks to compare, and splitting it again below would throw out of
        // the loop and skip the remaining cases.
        if (*c.error)
            continue;
        const XDocumentForm::Blocks b = XDocumentForm::split(c.data.data(), c.data.size());
        EXPECT_EQ(b.table, c.table) << c.name;
        EXPECT_EQ(b.headers, c.headers) << c.name;
        EXPECT_EQ(b.headersDamage, c.headersDamage) << c.name;
    }
    // The lowest byte comes first. No byte of this value is zero, which would end the literal
    // early when it becomes a std::string.
    EXPECT_EQ(XDocumentForm::lengthPrefix(0x01020304), std::string("\x04\x03\x02\x01"));
    // One more than the largest int32: written out, it would read back as a negative length, which
    // split refuses.
    EXPECT_THROW(XDocumentForm::lengthPrefix(0x80000000u), std::runtime_error);
}

TEST(DocumentForm, HeaderSizes)
{
    // Columns come before rows, each list as a count and then its sizes: 4 + 8 bytes for the two
    // columns, 4 + 4 for the one row. The size -1 must survive as four 0xff bytes.
    const std::vector<uint8_t> written = XDocumentForm::headerBlock({{64, -1}, {20}});
    EXPECT_EQ(written, bytes({2, 0, 0, 0, 64, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 20, 0, 0, 0}));
    const XDocumentForm::HeaderSizes read = XDocumentForm::headerSizes(written);
    EXPECT_EQ(read.columns, (std::vector<int32_t>{64, -1}));
    EXPECT_EQ(read.rows, (std::vector<int32_t>{20}));
    // A negative count holds no size.
    const XDocumentForm::HeaderSizes none = XDocumentForm::headerSizes(bytes({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}));
    EXPECT_TRUE(none.columns.empty() && none.rows.empty());
    // The empty block is refused here, yet split returns an empty header block without damage for
    // a file holding only a table. Callers have to tell that case apart before reading sizes.
    const std::vector<uint8_t> damaged[] = {
        bytes({2, 0, 0, 0, 64, 0, 0, 0}),                    // one size of two
        bytes({0xff, 0xff, 0xff, 0x7f}),                     // a count far past the end
        bytes({1, 0, 0, 0, 64, 0, 0, 0}),                    // no row count
        bytes({0, 0, 0, 0, 1, 0}),                           // a row count cut short
        {},
    };
    for (const auto& d : damaged)
        EXPECT_THROW(XDocumentForm::headerSizes(d), std::runtime_error) << d.size();
}
