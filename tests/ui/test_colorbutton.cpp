// The split colour button: its size and parts, what a release or a pick in
// its pop-up emits, and the bar pictures of the panel's colour buttons.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "FrmSelectColor.h"
#include "XBackgroundColor.h"
#include "XModal.h"
#include "XSelectFontColor.h"
#include "XToolColorButton.h"

namespace {

// Answers the pop-up as a user would while it lives.
class PopupAnswer
{
public:
    explicit PopupAnswer(std::function<void(FrmSelectColor*)> act)
    {
        // The hook captures this, so it must not outlive the object; the destructor puts the
        // former hook back. The geometry is noted before act runs, because act may close the
        // dialog.
        m_old = XModal::setHook([this, act](QDialog* d) {
            ++opened;
            geometry = d->geometry();
            act(qobject_cast<FrmSelectColor*>(d));
        });
    }
    ~PopupAnswer() { XModal::setHook(m_old); }
    int opened = 0;
    QRect geometry;

private:
    XModal::Hook m_old;
};

QToolButton* entry(FrmSelectColor* f, int row, int column)
{
    // The position must hold a widget: itemAtPosition gives null for an empty cell, and the result
    // is used without a check.
    auto* grid = qobject_cast<QGridLayout*>(f->frame()->layout());
    return qobject_cast<QToolButton*>(grid->itemAtPosition(row, column)->widget());
}

QRgb iconPixel(const QIcon& icon, int size, int x, int y) { return icon.pixmap(size, size).toImage().pixel(x, y); }

} // namespace

TEST(ColorButton, SizeHintAndPartsFollowTheStyle)
{
    XToolColorButton b(Qt::ToolButtonIconOnly, nullptr);
    b.resize(b.sizeHint());
    EXPECT_EQ(b.sizeHint(), QSize(42, 28));
    // The parts join without a gap: the main part covers x 0 to 25 and the drop-down part 26 to
    // 41, which together make the 42 pixels of the hint.
    EXPECT_EQ(b.iconRect(), QRect(2, 2, 24, 24));
    EXPECT_EQ(b.mainRect(), QRect(0, 0, 26, 28));
    EXPECT_EQ(b.dropDownRect(), QRect(26, 0, 16, 28));
    EXPECT_EQ(b.arrowRect(), QRect(28, 2, 14, 24));
    EXPECT_EQ(b.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    const QString text = "边框颜色";
    // Measured with the button's own font, so the expected sizes hold whatever fonts the machine
    // has.
    const QRect t = QFontMetrics(b.font()).boundingRect(text);
    struct Case
    {
        // Qt's numbers for the styles: 1 is text only, 2 text beside the icon, 3 text under the
        // icon. In style 3 the wider of icon and text plus 4 sets the width, so the case with size
        // 200 lets the icon decide.
        int style;
        int iconSize;
        QSize hint;
    } cases[] = {
        {1, 24, QSize(t.width() + 8 + 12, t.height() + 4)},
        {2, 24, QSize(24 + t.width() + 8 + 12, 28)},
        {3, 32, QSize(std::max(32, t.width() + 4) + 4 + 12, 32 + t.height() + 4)},
        {3, 200, QSize(200 + 4 + 12, 200 + t.height() + 4)},
    };
    for (const Case& c : cases) {
        // One button goes through all the cases, so the hint has to follow the present text, style
        // and icon size and not an earlier result.
        b.setText(text);
        b.setToolButtonStyle(c.style);
        b.setIconSize(c.iconSize);
        EXPECT_EQ(b.sizeHint(), c.hint) << c.style << " " << c.iconSize;
    }
}

TEST(ColorButton, ReleaseOverTheMainPartHandsTheColourOnWithAnyButton)
{
    XToolColorButton b(Qt::ToolButtonIconOnly, nullptr);
    b.resize(b.sizeHint());
    b.setColor(QColor(10, 20, 30));
    QSignalSpy chosen(&b, &XToolColorButton::onColorSelected);
    // Does nothing with a pop-up but counts it, so the check after the loop can prove that none
    // was opened.
    PopupAnswer answer([](FrmSelectColor*) {});
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        chosen.clear();
        // Point (10, 10) lies in the main part, which ends at x 25.
        QTest::mousePress(&b, button, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(chosen.count(), 0) << button; // the press alone does nothing
        QTest::mouseRelease(&b, button, Qt::NoModifier, QPoint(10, 10));
        // ASSERT rather than EXPECT, because the next lines index the first emission and would
        // read past an empty spy.
        ASSERT_EQ(chosen.count(), 1) << button;
        EXPECT_EQ(chosen[0][0].value<QColor>(), QColor(10, 20, 30));
        EXPECT_EQ(chosen[0][1].value<XToolColorButton::Position>(), XToolColorButton::MainPart);
    }
    EXPECT_EQ(answer.opened, 0);
    // A pointer that left the main part before the release emits nothing.
    chosen.clear();
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&b, QPoint(35, 10));
    // Built by hand so that the move carries the held left button and arrives at once through
    // sendEvent. Its x of 35 lies in the drop-down part, so the release that follows is no longer
    // over the main part.
    QMouseEvent move(QEvent::MouseMove, QPoint(35, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &move);
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(35, 10));
    EXPECT_EQ(chosen.count(), 0);
}

TEST(ColorButton, APickInThePopupBecomesTheColourAndIsEmittedOnce)
{
    XToolColorButton b(Qt::ToolButtonIconOnly, nullptr);
    b.resize(b.sizeHint());
    QSignalSpy chosen(&b, &XToolColorButton::onColorSelected);
    // The cases build on each other and their order counts: closing without a pick must leave the
    // red that the first case chose.
    struct Case
    {
        const char* name;
        int row, column; // the entry picked, row -1 for closing without a pick
        QColor want;     // the colour afterwards
        int emitted;
    } cases[] = {
        {"red", 2, 13, QColor(255, 0, 0), 1},
        {"closed without a pick", -1, 0, QColor(255, 0, 0), 0},
        {"no colour", 0, 0, QColor(0, 0, 0, 0), 1},
    };
    for (const Case& c : cases) {
        chosen.clear();
        // Runs inside the mousePress below, while the pop-up is open, so capturing c by reference
        // is fine for that time.
        PopupAnswer answer([&](FrmSelectColor* f) {
            if (c.row < 0)
                f->close();
            else
                entry(f, c.row, c.column)->click();
        });
        // Over the arrow it is the press that opens the pop-up, and the pick has been emitted by
        // the time this call returns. Over the main part the colour goes out on the release.
        QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(35, 10));
        EXPECT_EQ(answer.opened, 1) << c.name;
        ASSERT_EQ(chosen.count(), c.emitted) << c.name;
        if (c.emitted) {
            // Compared through rgba so that alpha counts: no colour is 0, while opaque black is
            // 0xFF000000.
            EXPECT_EQ(chosen[0][0].value<QColor>().rgba(), c.want.rgba()) << c.name;
            EXPECT_EQ(chosen[0][1].value<XToolColorButton::Position>(), XToolColorButton::DropDownPart);
        }
        EXPECT_EQ(b.color().rgba(), c.want.rgba()) << c.name;
        // The middle of the icon shows whether it was drawn again in the new colour, clear of the
        // transparent border.
        EXPECT_EQ(iconPixel(b.icon(), 24, 12, 12), c.want.rgba()) << c.name;
        QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(35, 10));
        EXPECT_EQ(chosen.count(), c.emitted) << c.name; // the release over the arrow adds nothing
    }
    // The transparent colour goes out again from the main part.
    chosen.clear();
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(chosen.count(), 1);
    // No colour counts as a choice like the others, so the main part emits it and does not hold it
    // back.
    EXPECT_EQ(chosen[0][0].value<QColor>().rgba(), 0u);
}

TEST(ColorButton, TextOnlyButtonHasNoMainPart)
{
    XToolColorButton b(Qt::ToolButtonTextOnly, nullptr);
    b.setText("颜色");
    b.resize(b.sizeHint());
    QSignalSpy chosen(&b, &XToolColorButton::onColorSelected);
    PopupAnswer answer([](FrmSelectColor* f) { f->close(); });
    // One click near the top left corner and one near the bottom right: both open the pop-up,
    // since without an icon the drop-down part reaches over the whole button.
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(b.width() - 2, b.height() - 2));
    EXPECT_EQ(answer.opened, 2);
    EXPECT_EQ(chosen.count(), 0);
}

TEST(ColorButton, PopupOpensUnderTheArrowAndStopsAtTheScreensLeftEdge)
{
    QWidget top;
    top.resize(800, 100);
    // The parent owns the button and deletes it when top goes out of scope.
    auto* b = new XToolColorButton(Qt::ToolButtonIconOnly, &top);
    b->resize(b->sizeHint());
    top.move(0, 0);
    top.show();
    // At x 0 the arrow's right edge is 41 pixels into the button, so a pop-up wider than that
    // would begin left of the screen and is held at 0. At x 500 there is more room on the left for
    // it to end at the arrow.
    for (int x : {0, 500}) {
        b->move(x, 10);
        PopupAnswer answer([](FrmSelectColor* f) { f->close(); });
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(35, 10));
        ASSERT_EQ(answer.opened, 1);
        const QRect a = b->arrowRect();
        const QPoint corner = b->mapToGlobal(QPoint(a.right(), a.bottom()));
        const int want = std::max(0, corner.x() - b->popup()->width());
        EXPECT_EQ(answer.geometry.x(), want) << x;
        EXPECT_EQ(answer.geometry.y(), corner.y()) << x;
        // Ends the press, so the next round starts with no button held.
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(35, 10));
    }
}

TEST(ColorButton, PanelButtonsDrawTheirPictureWithAColourBar)
{
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // A single blue pixel on a transparent ground, outside the bar, shows that the picture itself
    // is drawn too.
    picture.setPixel(3, 3, qRgb(0, 0, 255));

    XBackgroundColor back(picture, nullptr);
    XSelectFontColor font(picture, nullptr);
    // The bar covers (4, 18, 16, 4) at icon size 24.
    EXPECT_EQ(back.color(), QColor(Qt::black));
    // The background button starts with a white bar although color() reports black. Bar and colour
    // agree once setColor has run.
    EXPECT_EQ(iconPixel(back.icon(), 24, 4, 18), qRgb(255, 255, 255));
    EXPECT_EQ(iconPixel(font.icon(), 24, 4, 18), qRgb(0, 0, 0));
    // The bar's last pixel is (19, 21), from 4 + 16 - 1 and 18 + 4 - 1. The two checks below look
    // one pixel to its right and one above its top edge.
    EXPECT_EQ(iconPixel(back.icon(), 24, 19, 21), qRgb(255, 255, 255));
    EXPECT_EQ(iconPixel(back.icon(), 24, 20, 21), 0u);
    EXPECT_EQ(iconPixel(back.icon(), 24, 4, 17), 0u);
    EXPECT_EQ(iconPixel(back.icon(), 24, 3, 3), qRgb(0, 0, 255));

    // Style, size and text first, the colour last, as the panel does.
    back.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    back.setIconSize(32);
    EXPECT_EQ(back.icon().availableSizes().value(0), QSize(24, 24)); // kept until setColor
    // setColor is what rebuilds the icon, at the size then in force. Calling it before setIconSize
    // would leave the picture at the old size.
    back.setColor(QColor(200, 0, 0));
    EXPECT_EQ(back.icon().availableSizes().value(0), QSize(32, 32));
    // At size 32 the bar has moved down and grown wider: (4, 25) and (27, 28) lie inside it, and
    // row 29 is already clear.
    EXPECT_EQ(iconPixel(back.icon(), 32, 4, 25), qRgb(200, 0, 0));
    EXPECT_EQ(iconPixel(back.icon(), 32, 27, 28), qRgb(200, 0, 0));
    EXPECT_EQ(iconPixel(back.icon(), 32, 4, 29), 0u);
}

TEST(ColorButton, PaintsTheIconInItsColour)
{
    XToolColorButton b(Qt::ToolButtonIconOnly, nullptr);
    b.resize(b.sizeHint());
    b.setColor(QColor(0, 160, 0));
    // grab renders the widget into a pixmap without showing it. The icon's centre is at (13, 13),
    // away from its transparent border.
    const QImage shot = b.grab().toImage();
    EXPECT_EQ(shot.pixel(b.iconRect().center()), qRgb(0, 160, 0));
}
