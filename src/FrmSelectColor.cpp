/*
 * Fills a frameless pop-up with a grid of colour buttons and reports the one clicked. The
 * constructor makes the frame first, then the grid inside it; every button comes from addEntry(),
 * which draws its icon, records its colour in m_colors and connects it to onColorClicked(). That
 * slot looks the sender up in the map, moves the check mark, stores and emits the colour, and
 * closes the pop-up.
 */
#include "FrmSelectColor.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <utility>
#include <vector>

namespace {

// The rules have equal specificity, so the later one wins: a checked entry under the pointer takes
// the hover look.
const char kShadeStyle[] = "\n\t\t\tQToolButton{border: 1px solid rgb(240,240,240);}"
                           "\n\t\t\tQToolButton:checked{border: 2px solid rgb(255,200,200);background: rgb(255,230,230);}"
                           "\n\t\t\tQToolButton:hover{border: 1px solid rgb(100,200,255);background-color:rgb(230,240,255);}"
                           "\n\t\t";

// Column 0 holds the name, the dark steps take columns 1 to 12 and the light steps columns 13 to
// 48.
const int kDarkSteps = 12;
const int kLightSteps = 36;

std::vector<std::pair<QString, QColor>> namedColors()
{
    const std::pair<const char*, const char*> table[] = {
        {"灰色", "#7F7F7F"},   {"红色", "#FF0000"}, {"橙色", "#E47833"},   {"铜色", "#B87333"},
        {"巧克力", "#D2691E"}, {"粉红", "#BC8F8F"}, {"绿色", "#00FF00"},   {"暗绿", "#228B22"},
        {"青色", "#00FFFF"},   {"碧绿", "#70DB93"}, {"藏青", "#5F9F9F"},   {"蓝色", "#0000FF"},
        {"深蓝色", "#191970"}, {"钴色", "#3D59AB"}, {"洋红", "#FF00FF"},   {"香粉红", "#FF1CAE"},
        {"蓝紫", "#9F5F9F"},   {"褐色", "#A62AA2"}, {"紫色", "#9932CD"},   {"黄色", "#FFFF00"},
        {"秋叶", "#DBDB70"},   {"镉黄", "#FF9912"}, {"金黄", "#FFD700"},   {"黄花", "#DAA569"},
    };
    std::vector<std::pair<QString, QColor>> out;
    for (const auto& e : table)
        out.emplace_back(QString::fromUtf8(e.first), QColor(e.second));
    return out;
}

// Step k of 12 from black towards c: each channel loses floor(c * (12-k) / 12).
int darker(int c, int k) { return c - c * (kDarkSteps - k) / kDarkSteps; }
// Step j of 36 from c towards white: each channel gains floor((255-c) * j / 35).
int lighter(int c, int j) { return c + (255 - c) * j / (kLightSteps - 1); }

} // namespace

FrmSelectColor::FrmSelectColor(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi();
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    initColors();
}

FrmSelectColor::~FrmSelectColor() = default;

void FrmSelectColor::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("UiSelectColor");
    resize(143, 116);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName("gridLayout");
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName("frame");
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    m_gridLayout->addWidget(m_frame, 0, 0, 1, 1);
    setWindowTitle(QCoreApplication::translate("UiSelectColor", "Dialog"));
    QMetaObject::connectSlotsByName(this);
}

// Placing the button in the layout is left to the caller. The frame owns the button, so the map's
// key stays valid as long as the frame lives.
QToolButton* FrmSelectColor::addEntry(const QColor& color, const QString& toolTip)
{
    auto* b = new QToolButton(m_frame);
    b->setIcon(colorIcon(color, 24));
    b->setToolTip(toolTip);
    m_colors[b] = color;
    connect(b, &QToolButton::clicked, this, &FrmSelectColor::onColorClicked);
    return b;
}

void FrmSelectColor::initColors()
{
    // An invalid colour stands for "nothing picked yet"; the no-colour entry differs from it,
    // being a valid colour with alpha 0.
    m_selected = QColor();
    const auto named = namedColors();
    auto* layout = new QGridLayout(m_frame);
    layout->setObjectName("frameLatout");
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QColor none(0, 0, 0, 0);
    // This entry is not made checkable, so setChecked(true) does nothing to it: picking it clears
    // the old mark and sets no new one.
    QToolButton* noColor = addEntry(none, colorText(none));
    noColor->setText("无颜色(透明色)");
    noColor->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(noColor, 0, 0, 1, 16);

    for (size_t i = 0; i < named.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const QString& name = named[i].first;
        const QColor& c = named[i].second;
        auto* label = new QLabel(name, m_frame);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet("QLabel{color:" + c.name() + ";}");
        layout->addWidget(label, row, 0);
        auto shade = [&](const QColor& s, int column) {
            QToolButton* b = addEntry(s, name + ": " + colorText(s));
            b->setCheckable(true);
            b->setStyleSheet(kShadeStyle);
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            layout->addWidget(b, row, column);
        };
        // For a channel of 127, k = 0 gives 127 - 127 = 0 and k = 11 gives 127 - 10 = 117, so the
        // dark run ends just short of the colour.
        for (int k = 0; k < kDarkSteps; ++k)
            shade(QColor(darker(c.red(), k), darker(c.green(), k), darker(c.blue(), k)), k + 1);
        // The colour itself is j = 0. A channel of 127 becomes 127 + 128 / 35 = 130 at j = 1 and
        // 127 + 128 = 255 at j = 35.
        for (int j = 0; j < kLightSteps; ++j)
            shade(QColor(lighter(c.red(), j), lighter(c.green(), j), lighter(c.blue(), j)), j + 1 + kDarkSteps);
    }
    m_checked = nullptr;
}

QIcon FrmSelectColor::colorIcon(const QColor& color, int size)
{
    QPixmap pix(size, size);
    // A new pixmap has undefined contents, so without this fill the one-pixel border could show
    // garbage.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.fillRect(QRect(1, 1, size - 2, size - 2), color);
    p.end();
    return QIcon(pix);
}

QString FrmSelectColor::colorText(const QColor& color)
{
    return QString("rgb(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

void FrmSelectColor::onColorClicked(bool)
{
    // Qt toggles a checkable button before it emits clicked, so a second click on the marked entry
    // has just unchecked it; the setChecked(true) below marks it again.
    if (m_checked)
        m_checked->setChecked(false);
    // Called directly rather than by a signal, the slot has no sender: the lookup then fails,
    // nothing is emitted and the pop-up just closes.
    m_checked = qobject_cast<QToolButton*>(sender());
    auto it = m_colors.find(m_checked);
    if (it != m_colors.end()) {
        m_checked->setChecked(true);
        m_selected = it->second;
        Q_EMIT onColorSelected(m_selected);
    }
    close();
}

void FrmSelectColor::mousePressEvent(QMouseEvent* event)
{
    // A press outside closes the pop-up; it must not reach the widget under
    // the pointer again, or the colour button's arrow would reopen it.
    setAttribute(Qt::WA_NoMouseReplay);
    // The base handler closes a pop-up when the press lies outside its rectangle, so the attribute
    // has to be set before this call.
    QWidget::mousePressEvent(event);
}
