// The basic tool panel: a two-row strip of clipboard, style and number-format
// controls over the current page's selection, and the style tools that show
// the current cell's style in it. The panel keeps no logic of its own: each
// button calls one window command, each combo box and colour button one
// window slot, and every command finds the current page when it runs (none
// open: nothing happens).

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QPixmap>
#include <QSpacerItem>
#include <iterator>

#include "XBackgroundColor.h"
#include "XCalcCellExtend.h"
#include "XCellTable.h"
#include "XCellTableView.h"
#include "XComboBox.h"
#include "XCommonToolButton.h"
#include "XFontComboBox.h"
#include "XSelectFontColor.h"
#include "XSignalBlocker.h"
#include "XTablePage.h"
#include "norik.h"

namespace {

using F = XCalcCellFlags;

// How a button is drawn. addButton turns the value into an icon size and a text position: Under32
// is a 32 pixel icon with its text below, Beside24 a 24 pixel icon with its text to the right, and
// Icon24 the icon alone, so the text of such a row is not drawn on the button.
enum class Look { Icon24, Beside24, Under32 };

using Click = void (*)(norik&, QObject*);

// One row of kButtons. It holds plain data and a function pointer, with no window in it, so the
// table can be a constant; addButton binds the window when it creates the button.
struct PanelButton
{
    // Both texts are UTF-8 and are decoded in addButton.
    const char* text;
    const char* toolTip;
    // The path is relative to the working directory. If the image cannot be loaded the pixmap is
    // null, and the button is created without a picture.
    const char* icon;
    Look look;
    // Cell and span in a grid of two rows. Paste at 0, 0 with span 2, 1 fills column 0 from top to
    // bottom; the formats-only paste at 1, 1 with span 1, 2 lies in the lower row under the two
    // buttons of columns 1 and 2.
    int row, column, rowSpan, columnSpan;
    bool checkable;
    // Names the field of the window's panel record that receives the button. The rows that set it
    // are the ones whose tick updateStyleTools has to refresh.
    XCommonToolButton* norik::BasePanel::*member; // null: the window does not keep it
    // The second argument is the button that was clicked; the row that marks references uses it to
    // read the button's state.
    Click click;
};

// A function of its own because the command belongs to the view, which is null when no page is
// open; the macro below suits calls on the window itself.
void cutSelection(norik& w, QObject*)
{
    if (XCellTableView* view = w.currentTableView())
        view->cutSelection();
}

void copySelection(norik& w, QObject*)
{
    if (XCellTableView* view = w.currentTableView())
        view->copyToClipboard();
}

// Wraps a call on the window in a lambda without captures, which converts to the function pointer
// Click. Commas inside the call's own parentheses do not split the macro argument, so setAlignment
// with two arguments works. A lambda that captured something would not convert.
#define NORIK_CLICK(call) [](norik& w, QObject*) { w.call; }

// The 48 buttons in their order of creation; the combo boxes, colour buttons
// and separator lines go in between (see initBaseTools).
const PanelButton kButtons[] = {
    {"Paste", "粘贴( ctrl+v )", "./icons/paste.png", Look::Under32, 0, 0, 2, 1, false, nullptr, NORIK_CLICK(paste(XPasteMode::all))},
    {"数值", "只粘贴数值", "./icons/pasteText.png", Look::Icon24, 0, 1, 1, 1, false, nullptr, NORIK_CLICK(paste(XPasteMode::values))},
    {"公式", "只粘贴公式", "./icons/pasteScript.png", Look::Icon24, 0, 2, 1, 1, false, nullptr, NORIK_CLICK(paste(XPasteMode::formulas))},
    {"格式", "只粘贴格式", "./icons/pasteStyle.png", Look::Beside24, 1, 1, 1, 2, false, nullptr, NORIK_CLICK(paste(XPasteMode::styles))},
    {"cut", "剪切( Ctrl + X )", "./icons/cut.png", Look::Icon24, 0, 3, 1, 1, false, nullptr, cutSelection},
    {"copy", "复制( Ctrl + C )", "./icons/copy.png", Look::Icon24, 1, 3, 1, 1, false, nullptr, copySelection},
    // [6] separator at column 4
    {"格式刷", "格式刷", "./icons/stylebrush.png", Look::Under32, 0, 5, 2, 1, false, nullptr,
     NORIK_CLICK(startStyleBrush())},
    {"清格式", "清除格式", "./icons/clearStyle.png", Look::Under32, 0, 6, 2, 1, false, nullptr,
     NORIK_CLICK(clearStyle())},
    {"CopyStyle", "复制格式( Ctrl + Shift + C )", "./icons/stylecopy.png", Look::Icon24, 0, 7, 1, 1, false, nullptr,
     NORIK_CLICK(copyStyle())},
    {"PasteStyle", "粘贴格式( Ctrl + Shift + V )", "./icons/stylepaste.png", Look::Icon24, 1, 7, 1, 1, false, nullptr,
     NORIK_CLICK(pasteStyle())},
    // [10] font family and size combo boxes
    {"增大字体", "增大字体", "./icons/expand.png", Look::Icon24, 0, 14, 1, 1, false, nullptr,
     NORIK_CLICK(expandFontSize())},
    {"缩小字体", "缩小字体", "./icons/reduce.png", Look::Icon24, 0, 15, 1, 1, false, nullptr,
     NORIK_CLICK(reduceFontSize())},
    {"粗体", "粗体", "./icons/Blod.png", Look::Icon24, 1, 8, 1, 1, true, &norik::BasePanel::boldButton, NORIK_CLICK(setFontBold())},
    {"斜体", "斜体", "./icons/italic.png", Look::Icon24, 1, 9, 1, 1, true, &norik::BasePanel::italicButton,
     NORIK_CLICK(setFontItalic())},
    {"下划线", "下划线", "./icons/underline.png", Look::Icon24, 1, 10, 1, 1, true, &norik::BasePanel::underlineButton,
     NORIK_CLICK(setFontUnderline())},
    // [15] background and font colour, separator at column 16, line colour
    {"无表格线", "清除表格线", "./icons/nullline.png", Look::Icon24, 0, 18, 1, 1, false, nullptr,
     NORIK_CLICK(setBorder(1))},
    {"粗框", "粗框", "./icons/blodborder.png", Look::Icon24, 0, 19, 1, 1, false, nullptr, NORIK_CLICK(setBorder(2))},
    {"粗框+细内线", "粗框+细内线", "./icons/blodborder2.png", Look::Icon24, 0, 20, 1, 1, false, nullptr,
     NORIK_CLICK(setBorder(4))},
    {"细框", "细框", "./icons/border.png", Look::Icon24, 0, 21, 1, 1, false, nullptr, NORIK_CLICK(setBorder(3))},
    {"细框+细内线", "细框+细内线", "./icons/border2.png", Look::Icon24, 0, 22, 1, 1, false, nullptr,
     NORIK_CLICK(setBorder(6))},
    {"细内线", "细内线", "./icons/innerline.png", Look::Icon24, 1, 18, 1, 1, false, nullptr, NORIK_CLICK(setBorder(5))},
    {"左边线", "左边线", "./icons/leftline.png", Look::Icon24, 1, 19, 1, 1, false, nullptr, NORIK_CLICK(setBorder(7))},
    {"上边线", "上边线", "./icons/topline.png", Look::Icon24, 1, 20, 1, 1, false, nullptr, NORIK_CLICK(setBorder(8))},
    {"右边线", "右边线", "./icons/rightline.png", Look::Icon24, 1, 21, 1, 1, false, nullptr, NORIK_CLICK(setBorder(9))},
    {"下边线", "下边线", "./icons/bottomline.png", Look::Icon24, 1, 22, 1, 1, false, nullptr,
     NORIK_CLICK(setBorder(10))},
    // [25] separator at column 23
    {"标识引用关系", "标识出单元格之间的引用关系", "./icons/ref.png", Look::Under32, 0, 24, 2, 1, true, nullptr,
     [](norik& w, QObject* sender) { w.setMarkReferences(sender); }},
    // [26] separator at column 25
    {"自动换行", "自动换行", "./icons/multline.png", Look::Under32, 0, 26, 2, 1, false, nullptr,
     NORIK_CLICK(setMultLine())},
    {"居上", "居上", "./icons/alignVTop.png", Look::Icon24, 0, 27, 1, 1, true, &norik::BasePanel::alignTopButton,
     NORIK_CLICK(setAlignment(F::kVertical, F::kTop))},
    {"居左", "居左", "./icons/alignLeft.png", Look::Icon24, 1, 27, 1, 1, true, &norik::BasePanel::alignLeftButton,
     NORIK_CLICK(setAlignment(F::kHorizontal, F::kLeft))},
    {"纵向居中", "纵向居中", "./icons/alignVCenter.png", Look::Icon24, 0, 28, 1, 1, true, &norik::BasePanel::alignVCenterButton,
     NORIK_CLICK(setAlignment(F::kVertical, F::kVCentre))},
    {"横向居中", "横向居中", "./icons/alignCenter.png", Look::Icon24, 1, 28, 1, 1, true, &norik::BasePanel::alignHCenterButton,
     NORIK_CLICK(setAlignment(F::kHorizontal, F::kHCentre))},
    {"居下", "居下", "./icons/alignVBottom.png", Look::Icon24, 0, 29, 1, 1, true, &norik::BasePanel::alignBottomButton,
     NORIK_CLICK(setAlignment(F::kVertical, F::kBottom))},
    {"居右", "居右", "./icons/alignRight.png", Look::Icon24, 1, 29, 1, 1, true, &norik::BasePanel::alignRightButton,
     NORIK_CLICK(setAlignment(F::kHorizontal, F::kRight))},
    // [33] separator at column 30
    {"逗号分隔符", "逗号分隔符", "./icons/numbersperate.png", Look::Icon24, 0, 31, 1, 1, true,
     &norik::BasePanel::commaSeparatorButton, NORIK_CLICK(toggleCommaBreak())},
    {"单引号分隔符", "单引号分隔符", "./icons/numbersperate2.png", Look::Icon24, 0, 32, 1, 1, true,
     &norik::BasePanel::quoteSeparatorButton, NORIK_CLICK(toggleQuoteBreak())},
    {"增加分隔符宽度", "增加分隔符宽度", "./icons/numbersperate_add.png", Look::Icon24, 0, 33, 1, 1, false, nullptr,
     NORIK_CLICK(expandBreakSize())},
    {"减小分隔符宽度", "减小分隔符宽度", "./icons/numbersperate_dec.png", Look::Icon24, 0, 34, 1, 1, false, nullptr,
     NORIK_CLICK(reduceBreakSize())},
    {"增加小数位", "增加小数位", "./icons/dec2.png", Look::Icon24, 0, 35, 1, 1, false, nullptr,
     NORIK_CLICK(expandMantissa())},
    {"减小小数位", "减小小数位", "./icons/dec1.png", Look::Icon24, 0, 36, 1, 1, false, nullptr,
     NORIK_CLICK(reduceMantissa())},
    // [39] mantissa combo box
    {"显示百分号", "显示百分号", "./icons/percent.png", Look::Icon24, 1, 31, 1, 1, true, &norik::BasePanel::percentButton,
     NORIK_CLICK(togglePercent())},
    {"显示模数", "显示模数", "./icons/mod2.png", Look::Icon24, 1, 32, 1, 1, true, &norik::BasePanel::modButton,
     NORIK_CLICK(toggleMod())},
    {"10进制，或默认进制", "10进制，或默认进制", "./icons/radix10.png", Look::Icon24, 1, 33, 1, 1, true,
     &norik::BasePanel::radix10Button, NORIK_CLICK(setRadix(10))},
    {"显示符号位", "显示或不显示符号位", "./icons/sign.png", Look::Icon24, 1, 34, 1, 1, true, &norik::BasePanel::signButton,
     NORIK_CLICK(toggleSign())},
    {"二进制", "二进制", "./icons/radix2.png", Look::Icon24, 1, 35, 1, 1, true, &norik::BasePanel::radix2Button,
     NORIK_CLICK(setRadix(2))},
    {"八进制", "八进制", "./icons/radix8.png", Look::Icon24, 1, 36, 1, 1, true, &norik::BasePanel::radix8Button,
     NORIK_CLICK(setRadix(8))},
    {"16进制", "16进制", "./icons/radix16.png", Look::Icon24, 1, 37, 1, 1, true, &norik::BasePanel::radix16Button,
     NORIK_CLICK(setRadix(16))},
    {"base58编码", "base58编码", "./icons/radix58.png", Look::Icon24, 1, 38, 1, 1, true, &norik::BasePanel::radix58Button,
     NORIK_CLICK(setRadix(58))},
    {"base64编码", "base64编码", "./icons/radix64.png", Look::Icon24, 1, 39, 1, 1, true, &norik::BasePanel::radix64Button,
     NORIK_CLICK(setRadix(64))},
};

#undef NORIK_CLICK

// updateStyleTools looks a size up here by its exact text: 12 finds the sixth entry, while 13
// finds none and is shown as edit text.
const char* const kFontSizes[] = {"6", "8", "9", "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};
// 258 and 1025 (not 256 and 1024) are the list's own entries: keep them.
const char* const kMantissas[] = {"-1", "0", "1", "2", "3", "4", "6", "8", "12",
                                  "16", "24", "32", "64", "128", "258", "512", "1025"};

// The array length is deduced from the argument, so entries can be added to a list without keeping
// a count.
template <size_t N>
QStringList textList(const char* const (&texts)[N])
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// Builds the panel's controls on its frame and grid, in the order given.
class PanelBuilder
{
public:
    using ColorSlot = void (norik::*)(const QColor&, XToolColorButton::Position);

    // The buttons the window keeps are written into `kept`, its panel record.
    PanelBuilder(norik& window, norik::BasePanel& kept, QFrame* frame, QGridLayout* grid)
        : m_window(window), m_kept(kept), m_frame(frame), m_grid(grid)
    {
    }

    // Buttons kButtons[from] up to, not including, kButtons[to].
    void addButtons(size_t from, size_t to)
    {
        // The range is half open, so neighbouring calls share their boundary: 0 to 6 and then 6 to
        // 10 cover rows 0 to 9 once. The bounds are row numbers, so a row inserted in kButtons
        // shifts every later bound in initBaseTools.
        for (size_t i = from; i < to; ++i)
            addButton(kButtons[i]);
    }

    // Draws a vertical line across two rows, starting at the given one.
    void addPanelSeparator(int row, int column)
    {
        auto* line = new QFrame(m_frame);
        line->setObjectName("line1");
        // Only a starting rectangle: the grid positions the line when it lays out the frame, and
        // the fixed width below decides how wide it is.
        line->setGeometry(QRect(160, 10, 3, 61));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(6);
        // The line's own style sheet wins over the white QFrame rule that initBaseTools sets on
        // the enclosing frame.
        line->setStyleSheet("QFrame{border:1px solid rgb(240,240,240);margin:2px;}");
        m_grid->addWidget(line, row, column, 2, 1);
    }

    // Places a combo box in the upper row. The caller connects its slot after this returns, so
    // filling the list cannot start a command.
    template <class Combo>
    Combo* addCombo(int width, const QStringList& items, int column, int columnSpan)
    {
        auto* combo = new Combo(m_frame);
        // Adding the first items makes entry 0 current, which would otherwise be signalled.
        XSignalBlocker guard(combo);
        combo->setFixedHeight(24);
        combo->setFixedWidth(width);
        combo->setIconSize(QSize(24, 24));
        // An empty list means the class brings its own content: the font family box is passed
        // none, and its entries and editing mode stay as its constructor left them.
        if (!items.isEmpty()) {
            combo->addItems(items);
            combo->setEditable(true);
        }
        m_grid->addWidget(combo, 0, column, 1, columnSpan);
        return combo;
    }

    // Creates a colour button and connects it to a window slot. The concrete type is returned so
    // that the caller can go on setting it up; the frame owns the button.
    template <class Button>
    Button* addColorButton(const char* image, const char* toolTip, int row, int column, int rowSpan, ColorSlot slot)
    {
        auto* button = new Button(QImage(image), m_frame);
        button->setToolTip(QString::fromUtf8(toolTip));
        QObject::connect(button, &XToolColorButton::onColorSelected, &m_window, slot);
        m_grid->addWidget(button, row, column, rowSpan, 1);
        return button;
    }

private:
    // Turns one table row into a button, wires its click and puts it in its cell.
    void addButton(const PanelButton& b)
    {
        // The click handler captures copies of these two pointers and not the builder: the builder
        // is a local of initBaseTools and is gone by the time anyone clicks.
        norik* window = &m_window;
        const Click click = b.click;
        // Two of the three looks show text; the rest fall through to the icon alone.
        const auto style = b.look == Look::Under32    ? Qt::ToolButtonTextUnderIcon
                           : b.look == Look::Beside24 ? Qt::ToolButtonTextBesideIcon
                                                      : Qt::ToolButtonIconOnly;
        auto* button = new XCommonToolButton([window, click](QObject* sender) { click(*window, sender); },
                                             QIcon(QPixmap(b.icon)), QString::fromUtf8(b.text),
                                             QString::fromUtf8(b.toolTip), style, m_frame);
        XSignalBlocker guard(button);
        // Must agree with the style chosen above: a 32 pixel icon belongs to the look that spans
        // both rows.
        const int size = b.look == Look::Under32 ? 32 : 24;
        button->setIconSize(QSize(size, size));
        button->setCheckable(b.checkable);
        m_grid->addWidget(button, b.row, b.column, b.rowSpan, b.columnSpan);
        // Rows without a field hold a null member pointer, and writing through one is undefined.
        if (b.member)
            m_kept.*b.member = button;
    }

    // References and plain pointers, nothing owned: the builder is meant to live no longer than
    // the call that fills the panel.
    norik& m_window;
    norik::BasePanel& m_kept;
    QFrame* m_frame;
    QGridLayout* m_grid;
};

} // namespace

// Fills the panel from left to right. Ranges of kButtons alternate with the controls that the
// table cannot describe. Grid cells are explicit, so the order of calls does not move anything,
// but it is the creation order, which Qt uses as the default order for the Tab key.
void norik::initBaseTools()
{
    QFrame* frame = baseToolFrame();
    XSignalBlocker frameGuard(frame);
    frame->setStyleSheet("QFrame{background:white;}");
    // Constructing the layout with the frame installs it there. A widget holds one layout, so this
    // is for a frame that has none yet.
    auto* grid = new QGridLayout(frame);
    grid->setObjectName("baseToolFrameLayout");
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    grid->setVerticalSpacing(0);
    XSignalBlocker gridGuard(grid);

    PanelBuilder panel(*this, m_basePanel, frame, grid);
    panel.addButtons(0, 6);
    panel.addPanelSeparator(0, 4);
    panel.addButtons(6, 10);
    // Starts at column 8 and spans four, so it covers 8 to 11. The size box takes 12 and 13, and
    // the two font size buttons follow at 14 and 15.
    m_basePanel.fontNameCombo = panel.addCombo<XFontComboBox>(128, QStringList(), 8, 4);
    // textActivated reports a choice made by the user, not a change made by code, so
    // updateStyleTools can set the box without setting a font.
    connect(m_basePanel.fontNameCombo, &QComboBox::textActivated, this, &norik::onSetFontName);
    m_basePanel.fontSizeCombo = panel.addCombo<XComboBox>(64, textList(kFontSizes), 12, 2);
    connect(m_basePanel.fontSizeCombo, &QComboBox::textActivated, this, &norik::onSetFontSize);
    panel.addButtons(10, 15);

    auto* background = panel.addColorButton<XBackgroundColor>(
        "./icons/background.png", "选择背景颜色", 1, 11, 1, &norik::onSelectBackgroundColor);
    background->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // This copy is used again, at 9 points, for the line colour button.
    QFont font = background->font();
    font.setPointSize(11);
    background->setFont(font);
    background->setColor(Qt::transparent); // a click on it clears the fill
    panel.addColorButton<XSelectFontColor>("./icons/setfont_color.png", "选择字体颜色(Select font color)", 1, 12, 1,
                                           &norik::onSetFontColor);
    panel.addPanelSeparator(0, 16);
    // Kept in the panel record, unlike the two colour buttons before it. It spans both rows of
    // column 17, which leaves room for the text under its icon.
    m_basePanel.borderColorButton = panel.addColorButton<XBackgroundColor>(
        "./icons/borderColor.png", "选择表格线颜色", 0, 17, 2, &norik::onSelectBorderColor);
    m_basePanel.borderColorButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_basePanel.borderColorButton->setIconSize(32);
    m_basePanel.borderColorButton->setText("线条颜色");
    font.setPointSize(9);
    m_basePanel.borderColorButton->setFont(font);
    m_basePanel.borderColorButton->setColor(Qt::black);

    // The numbers that these rows pass to setBorder are codes, not positions: the third row passes
    // 4 and the fourth 3. Moving a row must take its number along.
    panel.addButtons(15, 25);
    panel.addPanelSeparator(0, 23);
    // A range of one row: the button that marks references stands alone between two separators.
    panel.addButtons(25, 26);
    panel.addPanelSeparator(0, 25);
    panel.addButtons(26, 33);
    panel.addPanelSeparator(0, 30);
    panel.addButtons(33, 39);
    // Covers columns 37 and 38 of the upper row, above the base 16 and base 58 buttons.
    m_basePanel.mantissaCombo = panel.addCombo<XComboBox>(64, textList(kMantissas), 37, 2);
    connect(m_basePanel.mantissaCombo, &QComboBox::textActivated, this, &norik::onSetMantissaSize);
    // Ends at the table's size, so rows appended to kButtons are picked up without a change here.
    panel.addButtons(39, std::size(kButtons));
    panel.addPanelSeparator(0, 40);

    // Takes the width beyond the controls, so the panel stays packed to the left.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Expanding), 0, 41, 2, 1);
}

// Takes the clicked button as a plain QObject because that is what the table's handlers receive.
// The cast gives null for a null sender or one that is not a button, and then nothing changes.
void norik::setMarkReferences(QObject* sender)
{
    XCellTableView* view = currentTableView();
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!view || !button)
        return;
    // The checkable button has toggled before its click reaches us.
    view->setMarkReferences(button->isChecked());
    view->update();
}

// Passes lastOnly on to the current page; with no page open the result is a null string, which
// also tests as empty.
QString norik::currentRangeName(bool lastOnly) const
{
    XTablePage* page = currentPage();
    return page ? page->selectionRangeName(lastOnly) : QString();
}

namespace {

// Sets the tick without signalling it. A null button is skipped, so updateStyleTools can pass the
// record's fields without testing them.
void setChecked(QAbstractButton* button, bool on)
{
    if (!button)
        return;
    XSignalBlocker guard(button);
    button->setChecked(on);
}

// An editable combo box activates its edit text when editing ends (as when
// its list opens) if the text names an entry other than the current one; so
// a text of the list becomes the current entry, and only a text outside the
// list stays edit text alone.
void setText(QComboBox* combo, const QString& text)
{
    // As in setChecked, a box that the record does not hold is skipped.
    if (!combo)
        return;
    XSignalBlocker guard(combo);
    // findText compares the whole text, case included, and gives -1 when no entry matches. The
    // current entry then stays as it was.
    const int entry = combo->findText(text);
    if (entry >= 0)
        combo->setCurrentIndex(entry);
    // In an editable box this replaces the edit text alone, which is how a value outside the list,
    // such as size 13, gets shown.
    combo->setCurrentText(text);
}

} // namespace

// Showing a style must never start a command: the commands listen only to
// clicks and activations, which programmatic changes do not emit, and the
// guards keep every other signal of the controls quiet as well.
void norik::updateStyleTools(huge::XCellExtend* record)
{
    // No record means that the caller has no style for the cell itself: the one of the current
    // table is shown in its place.
    if (!record) {
        huge::XCellTable* table = currentCellTable();
        record = table ? table->extend() : nullptr;
    }
    // One test covers three cases, since the cast of a null pointer is null too: no page open, a
    // table without a record, and a record of another type. The tools then keep showing what they
    // showed before.
    const auto* style = dynamic_cast<const XCalcCellExtend*>(record);
    if (!style)
        return;
    const XCalcCellFlags& f = style->extFlags;
    const huge::XFormatRule& rule = style->formatRule();
    // QString::number writes plain digits without group separators, the spelling used in the
    // lists, so that findText can match.
    setText(m_basePanel.fontSizeCombo, QString::number(f.fontSize));
    setText(m_basePanel.fontNameCombo, style->fontName);
    setText(m_basePanel.mantissaCombo, QString::number(rule.mantissa));
    // Pairs each kept toggle button with whether the style has its property. Buttons for one
    // property are compared with the same field, so at most one of them is ticked: a radix of 16
    // ticks its own button and clears the other five. The vertical and horizontal alignments are
    // separate fields, so one button of each group can be on together.
    const std::pair<XCommonToolButton*, bool> states[] = {
        {m_basePanel.boldButton, f.bold != 0},
        {m_basePanel.italicButton, f.italic != 0},
        {m_basePanel.underlineButton, f.underLine != 0},
        {m_basePanel.alignTopButton, f.valign == F::kTop},
        {m_basePanel.alignBottomButton, f.valign == F::kBottom},
        {m_basePanel.alignVCenterButton, f.valign == F::kVCentre},
        {m_basePanel.alignLeftButton, f.align == F::kLeft},
        {m_basePanel.alignRightButton, f.align == F::kRight},
        {m_basePanel.alignHCenterButton, f.align == F::kHCentre},
        {m_basePanel.commaSeparatorButton, rule.breakchar == ','},
        {m_basePanel.quoteSeparatorButton, rule.breakchar == '\''},
        {m_basePanel.percentButton, rule.percent != 0},
        {m_basePanel.modButton, rule.mod != 0},
        {m_basePanel.signButton, rule.sign != 0},
        {m_basePanel.radix2Button, rule.radix == 2},
        {m_basePanel.radix8Button, rule.radix == 8},
        {m_basePanel.radix10Button, rule.radix == 10},
        {m_basePanel.radix16Button, rule.radix == 16},
        {m_basePanel.radix58Button, rule.radix == 58},
        {m_basePanel.radix64Button, rule.radix == 64},
    };
    // Sets the state both ways: a button left ticked by the previous cell, or by its own click, is
    // cleared when this style lacks the property.
    for (const auto& s : states)
        setChecked(s.first, s.second);
}
