// The keyword pop-up: match scores, the order it shows, navigation, choosing
// and its size.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListView>

#include "KeyWordHint.h"

namespace {

// The display text is the keyword plus "()", so rows read "ab()" while lookups and the listener
// deal in the bare "ab".
KeyWordItem item(const char* keyword, const char* insert = "")
{
    return KeyWordItem{keyword, QString(keyword) + "()", insert, QString()};
}

// Keeps a copy of each keyword's text, not the item pointer, and turns a null item into "<null>"
// so that a choice of nothing can be checked too. It sets *close on every call, from closeIt.
struct Recorder : KeyWordHintInf
{
    void keyWordClicked(const KeyWordItem* item, bool* close) override
    {
        chosen.push_back(item ? item->keyword : QString("<null>"));
        *close = closeIt;
    }
    std::vector<QString> chosen;
    bool closeIt = true;
};

// Reads the rows through the model, so the order checked is the model's own and needs no visible
// window.
QStringList shown(KeyWordHint& hint)
{
    QStringList rows;
    for (int r = 0; r < hint.keyWordModel()->rowCount(); ++r)
        rows << hint.keyWordModel()->data(hint.keyWordModel()->index(r, 0), Qt::DisplayRole).toString();
    return rows;
}

} // namespace

TEST(KeyWordScore, RunsOfMatchingBytes)
{
    struct Case
    {
        std::string a, b;
        // A run of n equal bytes is worth 2^(n-1): "sum" gives 4 and nine letters give 256. A run
        // of 40 gives 2^39, which needs the 64-bit type. Matches at different offsets are not
        // added up: in "sm" against "sum" the s fits at offset 0 and the m at offset 1, yet the
        // score is 1.
        uint64_t score;
    } cases[] = {
        {"sum", "sum", 4},
        {"su", "sum", 2},
        {"sm", "sum", 1},
        {"um", "sum", 2}, // found at offset 1
        {"SUM", "sum", 4},
        {"", "sum", 0},
        {"sum", "", 0},
        {"abcdefghi", "abcdefghi", 256},
        {std::string(40, 'q'), std::string(40, 'q'), uint64_t(1) << 39},
        {std::string(40, 'q'), std::string(41, 'q'), uint64_t(1) << 39},
        {"axcx", "abcd", 2},      // two single runs: 1 + 1
        {"abxd", "abcd", 3},      // a run of two and one: 2 + 1
        {"\xe4\xb8\xad", "\xe4\xb8\xad\xe6\x96\x87", 4}, // bytes, not characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyWordModel::matchScore(c.a, c.b), c.score) << c.a << " / " << c.b;
        // The score must not depend on which of the two texts is the longer or comes first.
        EXPECT_EQ(KeyWordModel::matchScore(c.b, c.a), c.score) << c.b << " / " << c.a;
    }
}

TEST(KeyWordScore, Similarity)
{
    struct Case
    {
        const char* a;
        const char* b;
        // One minus the edit distance over the longer length: "kitten" to "sitting" takes 3 edits
        // over 7 letters. The last case ignores case and gains a further 1.0, giving 1.75, so
        // values are not confined to 0..1.
        double value;
    } cases[] = {
        {"", "", 1.0}, {"a", "", 0.0}, {"kitten", "sitting", 1.0 - 3.0 / 7.0}, {"sum", "SUMX", 1.0 - 1.0 / 4.0 + 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KeyWordModel::similarity(c.a, c.b), c.value) << c.a << " / " << c.b;
}

TEST(KeyWordHintList, ShowsBestMatchFirstAndShorterOnTies)
{
    KeyWordHint hint;
    for (const char* k : {"abc", "x", "ab", "sqrt"})
        hint.addKeyword(item(k));
    // Before any filter: last added first.
    EXPECT_EQ(shown(hint), QStringList({"sqrt()", "ab()", "x()", "abc()"}));
    // "ab" and "abc" both score 2 against this filter, so the shorter keyword decides the order.
    hint.filter("ab");
    const QStringList rows = shown(hint);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "ab()");
    EXPECT_EQ(rows[1], "abc()");
    // A new filter replaces the earlier one and ranks the full list again.
    hint.filter("sq");
    EXPECT_EQ(shown(hint)[0], "sqrt()");
    EXPECT_EQ(shown(hint).size(), 4); // nothing is left out
}

TEST(KeyWordHintList, FindIgnoresCase)
{
    KeyWordHint hint;
    hint.addKeyword(item(".sqrt"));
    hint.addKeyword(item("sum"));
    ASSERT_NE(hint.findKeyword(".SQRT"), nullptr);
    EXPECT_EQ(hint.findKeyword(".SQRT")->keyword, ".sqrt");
    // The whole keyword has to match, including its leading dot.
    EXPECT_EQ(hint.findKeyword("sqrt"), nullptr);
}

TEST(KeyWordHintList, NavigationAndChoosing)
{
    KeyWordHint hint;
    Recorder listener;
    // Added in reverse because the last added comes first: the rows are a, b, c.
    for (const char* k : {"c", "b", "a"})
        hint.addKeyword(item(k));
    QListView* list = hint.listView();
    hint.showAt(&listener, 10, 10);
    EXPECT_EQ(list->currentIndex().row(), -1);
    hint.selectPrev(); // no current row: stays without one
    EXPECT_EQ(list->currentIndex().row(), -1);
    hint.activate(); // nothing current: the listener hears null, the pop-up closes
    ASSERT_EQ(listener.chosen.size(), 1u);
    EXPECT_EQ(listener.chosen[0], "<null>");
    EXPECT_FALSE(hint.isVisible());

    // Showing it again starts without a current row, so the first selectNext lands on row 0.
    hint.showAt(&listener, 10, 10);
    hint.selectNext();
    EXPECT_EQ(list->currentIndex().row(), 0);
    hint.selectPrev();
    EXPECT_EQ(list->currentIndex().row(), 0);
    // Three steps from row 0 would pass the end; the selection stops at row 2 and does not wrap.
    hint.selectNext();
    hint.selectNext();
    hint.selectNext();
    EXPECT_EQ(list->currentIndex().row(), 2);
    listener.closeIt = false; // the listener may keep it open
    hint.activate();
    EXPECT_EQ(listener.chosen.back(), "c");
    EXPECT_TRUE(hint.isVisible());
    hint.hide(&listener);
    EXPECT_FALSE(hint.isVisible());
}

// Window activation, window focus and widget focus are separate settings in Qt, and the list has a
// focus policy of its own, so each is checked.
TEST(KeyWordHintList, NeverTakesTheFocus)
{
    KeyWordHint hint;
    EXPECT_NE(hint.windowType(), Qt::Popup); // a Popup grabs keyboard and mouse on X11
    EXPECT_TRUE(hint.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(hint.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(hint.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(hint.listView()->focusPolicy(), Qt::NoFocus);
}

TEST(KeyWordHintList, SizeFitsUpToTwentyRows)
{
    // Below the limit of twenty rows, above it, and empty.
    for (int n : {3, 25, 0}) {
        KeyWordHint hint;
        int widest = 0;
        const QFontMetrics m(hint.font());
        for (int i = 0; i < n; ++i) {
            // Each keyword is one "w" longer than the last, so the widest is the last added. It is
            // also the display text, so measuring it measures the row.
            const QString k = QString("k%1").arg(QString(i, 'w'));
            hint.addKeyword(KeyWordItem{k, k, k, QString()});
            widest = std::max(widest, m.boundingRect(k).width());
        }
        hint.fitSize();
        // With 25 rows the height stops at 20 lines plus 60; an empty list keeps just the 60.
        EXPECT_EQ(hint.height(), std::min(n, 20) * m.height() + 60) << n;
        EXPECT_EQ(hint.width(), widest + 60) << n;
        // Unlike showAt, fitSize leaves the first row current, if there is one.
        EXPECT_EQ(hint.listView()->currentIndex().row(), n ? 0 : -1) << n;
    }
}
