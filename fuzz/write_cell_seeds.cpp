// Writes the seed corpora of the cell harnesses with the engine's writers:
//   write_cell_seeds fuzz/seeds   ->  fuzz/seeds/fuzz_cell_table_form/*,
//                                     fuzz_cell_clip_form/*, fuzz_cell_clip_text/*,
//                                     fuzz_cell_json_form/*

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "XCell.h"
#include "XCellTable.h"
#include "fuzz_cell_common.h"

namespace {

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    for (const char* sub : {"", "/fuzz_cell_table_form", "/fuzz_cell_clip_form", "/fuzz_cell_clip_text",
                            "/fuzz_cell_json_form"})
        mkdir((dir + sub).c_str(), 0755);

    const char* const sheets[][4] = {
        {"1", "A1*2", "sum(A1:B1)", "\"two words\""},
        {"2", "$A$1+r:2", "c:1 + n:4 + count(A1:B1)", "word"},
        {"3.5", "A1*3", "iif(A1>0, 1, 2)", "0x1F"},
    };
    int n = 0;
    huge::XCellTable empty(xstd::XRect(0, 0, 1024, 256), 4);
    write(dir + "/fuzz_cell_table_form/empty", str(empty.toVector()));
    write(dir + "/fuzz_cell_json_form/empty", empty.toJson().toJson());
    for (const auto& sheet : sheets) {
        huge::XCellTable t(xstd::XRect(0, 0, 1024, 256), 4);
        for (int i = 0; i < 4; ++i)
            fuzzcell::putText(t, i / 2, i % 2 + (i == 3 ? 3 : 0), sheet[i]);
        t.getCell(0, 0)->setExtend(new fuzzcell::Style);
        t.getCell(0, 0)->setState(huge::XCell::isInvalid);
        try {
            t.calcAll();
        } catch (const std::exception&) {
        }
        const std::string id = std::to_string(n++);
        write(dir + "/fuzz_cell_table_form/t" + id, str(t.toVector()));
        write(dir + "/fuzz_cell_json_form/j" + id, t.toJson().toJson(0, 4));
        const xstd::XMergedRects rects({xstd::XRect(0, 0, 1, 1), xstd::XRect(0, 3, 0, 3)});
        write(dir + "/fuzz_cell_clip_form/c" + id, str(t.saveRectsToVector(rects)));
        write(dir + "/fuzz_cell_clip_text/x" + id, t.rectsToText(rects));
    }
    // References a copy carried past their "$" corner or off the table,
    // and the word "#REF#" written in a text.
    {
        huge::XCellTable t(xstd::XRect(0, 0, 1024, 256), 4);
        fuzzcell::putText(t, 1, 0, "1");
        fuzzcell::putText(t, 1, 1, "10");
        fuzzcell::putText(t, 0, 5, "sum($B2:F3)");
        fuzzcell::putText(t, 2, 2, "A1 + 7 + B2");
        fuzzcell::putText(t, 3, 0, "#REF# * 2 + count(#REF#)");
        const xstd::XOptions whole{huge::CO_WHOLE};
        t.copyRects(xstd::XMergedRects({xstd::XRect(0, 0, 0, 0)}), xstd::XMergedRects({xstd::XRect(0, 5, 0, 5)}), whole);
        t.copyRects(xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)}), xstd::XMergedRects({xstd::XRect(2, 2, 2, 2)}), whole);
        for (huge::XCell* cell : {t.getCell(0, 0), t.getCell(0, 1)})
            t.addCellRanges(cell);
        try {
            t.calcAll();
        } catch (const std::exception&) {
        }
        std::vector<uint8_t> form = t.toVector();
        write(dir + "/fuzz_cell_table_form/lost", str(form));
        write(dir + "/fuzz_cell_json_form/lost", t.toJson().toJson());
        // The same with an area that starts below A1: damaged, refused.
        form[0] = 1;
        write(dir + "/fuzz_cell_table_form/area_below_a1", str(form));
        const xstd::XMergedRects rects({xstd::XRect(0, 0, 3, 5)});
        write(dir + "/fuzz_cell_clip_form/lost", str(t.saveRectsToVector(rects)));
        write(dir + "/fuzz_cell_clip_text/lost", t.rectsToText(rects));
    }
    // Styled cells, the style of one refused as damaged: it is read with the
    // default style and keeps its text.
    {
        huge::XCellTable t(xstd::XRect(0, 0, 1024, 256), 4);
        fuzzcell::putText(t, 0, 0, "5");
        fuzzcell::putText(t, 1, 0, "A1*2");
        auto* good = new fuzzcell::Style;
        good->bytes = {1, 2, 3, 4};
        auto* damaged = new fuzzcell::Style;
        damaged->bytes = {0xEE, 1, 2, 3};
        t.getCell(0, 0)->setExtend(good);
        t.getCell(1, 0)->setExtend(damaged);
        t.calcAll();
        std::vector<uint8_t> form = t.toVector();
        write(dir + "/fuzz_cell_table_form/styles", str(form));
        const xstd::XMergedRects rects({xstd::XRect(0, 0, 1, 0)});
        std::vector<uint8_t> clip = t.saveRectsToVector(rects);
        write(dir + "/fuzz_cell_clip_form/styles", str(clip));
        // The last cell's style length a byte past its record (its style
        // is four bytes): the cell keeps its text in the default style.
        ++form[form.size() - 8];
        write(dir + "/fuzz_cell_table_form/style_past_record", str(form));
        ++clip[clip.size() - 8];
        write(dir + "/fuzz_cell_clip_form/style_past_record", str(clip));
    }
    write(dir + "/fuzz_cell_clip_text/plain", "1\t2\n\"a\\tb\"\tnone\nA1+1\n");
    return 0;
}
