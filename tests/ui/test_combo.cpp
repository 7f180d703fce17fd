// The panel's combo boxes: the size list's width, the family list built on
// the first opening, and the family list's style sheet that Qt must read.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QSignalSpy>

#include "XComboBox.h"
#include "XFontComboBox.h"

TEST(ComboBox, ListIsAsWideAsTheWidestEntryButNeverNarrowerThanTheBoxWasMade)
{
    const QString longText = QString(60, QChar('W'));
    struct Case
    {
        const char* name;
        QStringList texts;
        bool widened;
    } cases[] = {
        {"short entries", {"8", "9", "10"}, false},
        {"one long entry", {"8", longText, "10"}, true},
    };
    for (const Case& c : cases) {
        QWidget parent;
        auto* box = new XComboBox(&parent);
        // Taken before any entry is added, because this width is the lower limit for the list.
        const int madeWidth = box->width();
        box->addItems(c.texts);
        // Measured with the box's font. The list takes exactly this width when the long text is
        // among its entries, with no margin added.
        const int textWidth = QFontMetrics(box->font()).boundingRect(longText).width();
        EXPECT_EQ(box->list()->width(), c.widened ? textWidth : madeWidth) << c.name;
        EXPECT_GE(box->list()->width(), madeWidth) << c.name;
        // The list's entries are the combo box's own items.
        EXPECT_EQ(box->count(), c.texts.size()) << c.name;
        QSignalSpy activated(box, SIGNAL(textActivated(QString)));
        box->setCurrentText("10");
        EXPECT_EQ(box->currentText(), "10") << c.name;
        // Text 10 is the third entry in both cases, so one index serves for both.
        EXPECT_EQ(box->currentIndex(), 2) << c.name;
        EXPECT_EQ(activated.count(), 0) << c.name; // only the user activates
    }
}

TEST(FontComboBox, HoldsNoFamilyUntilItsPopupOpensThenEveryFamilyOnce)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* box = new XFontComboBox(&parent);
    box->setIconSize(QSize(24, 24));
    const int madeWidth = box->width();
    // Any asks for the families of all writing systems, the same set the box is expected to list.
    const QStringList families = QFontDatabase().families(QFontDatabase::Any);
    ASSERT_FALSE(families.isEmpty());

    EXPECT_EQ(box->count(), 0);
    // With no entries there is nothing to match, so the text stays empty and the list is not built
    // by this call.
    box->setCurrentText(families.first());
    EXPECT_EQ(box->currentText(), "");
    EXPECT_EQ(box->list(), nullptr);

    // The pop-up is opened from a visible parent, as it would be in the panel.
    parent.show();
    box->showPopup();
    box->hidePopup();
    ASSERT_NE(box->list(), nullptr);
    EXPECT_EQ(box->list()->objectName(), "fontNameList");
    EXPECT_EQ(box->count(), families.size());
    // Starts from the box's own width, so narrow family names cannot make the list smaller than
    // that.
    int widest = madeWidth;
    for (const QString& f : families) {
        QFont font;
        font.setFamily(f);
        // Each name is measured in its own family at 18 points, so the widest entry need not be
        // the longest name.
        font.setPointSize(18);
        widest = std::max(widest, QFontMetrics(font).boundingRect(f).width());
    }
    // The icon width of 24 and a fixed 40 are added to the widest text.
    EXPECT_EQ(box->list()->width(), widest + 24 + 40);
    box->setCurrentText(families.last());
    EXPECT_EQ(box->currentText(), families.last());

    // A second opening reuses the list.
    QListWidget* first = box->list();
    box->showPopup();
    box->hidePopup();
    // The pointer must be the same: a list built anew would pass the count check but drop the old
    // one.
    EXPECT_EQ(box->list(), first);
    EXPECT_EQ(box->count(), families.size());
}

TEST(FontComboBox, FamilyListStyleSheetIsValidUtf8WithRealComments)
{
    const QString sheet = QString::fromUtf8(XFontComboBox::kListStyle);
    EXPECT_FALSE(sheet.contains(QChar::ReplacementCharacter));
    // The bytes survive the way through QString and back unchanged only if they are valid UTF-8.
    EXPECT_EQ(sheet.toUtf8(), QByteArray(XFontComboBox::kListStyle));
    EXPECT_TRUE(sheet.contains("/* 每个item的高度 */"));
    EXPECT_TRUE(sheet.contains("/* 字体大小 */"));
    // Style sheets know no line comments, so a double slash would spoil the declaration after it.
    EXPECT_FALSE(sheet.contains("//"));

    // Qt reads the declaration after the first remark: the list's font
    // takes the 20-pixel size.
    QWidget parent;
    auto* box = new XFontComboBox(&parent);
    parent.show();
    box->showPopup();
    box->hidePopup();
    ASSERT_NE(box->list(), nullptr);
    // Makes Qt apply the style sheet to the list's font now, so the size can be read below.
    box->list()->ensurePolished();
    EXPECT_EQ(box->list()->font().pixelSize(), 20);
}
