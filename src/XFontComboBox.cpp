/*
 * Styles a combo box and fills its pop-up with the installed font families. The first showPopup
 * makes a list widget, uses it as both model and view, and hands the families to addItems, which
 * adds the entries and measures each name. A null m_list marks the list as not built yet, and
 * addItems writes through that pointer, so showPopup must have made the list before.
 */
#include "XFontComboBox.h"

#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>

namespace {

const char kStyle[] = "\n\t\t\tQComboBox{\n\t\t\t\tcombobox-popup:0;\n\t\t\t\tborder:1px solid rgb(230,230,230);"
                      "\n\t\t\t\tbackground-color: rgb(255,255,255);\n\t\t\t}"
                      "\n\t\t\tQComboBox:hover{\n\t\t\t\tborder:1px solid rgb(180,210,240);"
                      "\n\t\t\t\tbackground-color: rgb(255,255,255);\n\t\t\t}"
                      "\n\t\t\tQComboBox::drop-down{\n\t\t\t\tbackground-color: rgb(255,255,255);\n\t\t\t}"
                      "\n\t\t\tQComboBox::drop-down:hover{\n\t\t\t\tbackground-color: rgb(180,210,240);\n\t\t\t}"
                      "\n\t\t\tQComboBox::down-arrow{\n\t\t\t\timage: url(./icons/combobox_down_arrow.png);\n\t\t\t}\n\t\t";

} // namespace

// The remarks are style-sheet comments, so Qt reads both declarations.
const char XFontComboBox::kListStyle[] = "\n\t\t\t\tQListView{\n\t\t\t\t\t\t\theight:34px; /* 每个item的高度 */"
                                         "\n\t\t\t\t\t\t\tfont-size:20px; /* 字体大小 */\n\t\t\t\t\t\t}\n\t\t\t\t\t";

XFontComboBox::XFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setStyleSheet(kStyle);
    setIconSize(QSize(32, 32));
    // This limit counts because the style sheet sets combobox-popup to 0; styles with a menu-like
    // pop-up ignore it otherwise.
    setMaxVisibleItems(20);
    // Qt's default width of a child not laid out yet (100 pixels).
    m_widest = width();
}

XFontComboBox::~XFontComboBox() = default;

void XFontComboBox::showPopup()
{
    if (!m_list) {
        m_list = new QListWidget(this);
        m_list->setObjectName("fontNameList");
        m_list->setStyleSheet(QString::fromUtf8(kListStyle));
        // setView gives the view the combo box's current model, and a QListWidget accepts only its
        // own, so setModel must come first.
        setModel(m_list->model());
        setView(m_list);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        addItems(QFontDatabase().families(QFontDatabase::Any));
    }
    QComboBox::showPopup();
}

void XFontComboBox::addItems(const QStringList& families)
{
    const QCursor saved = cursor();
    setCursor(Qt::WaitCursor);
    const QIcon icon(QPixmap("./icons/fonticon.png"));
    for (const QString& family : families) {
        auto* item = new QListWidgetItem(family);
        QFont f;
        f.setFamily(family);
        f.setPointSize(18);
        item->setFont(f);
        item->setIcon(icon);
        m_list->addItem(item);
        const int w = QFontMetrics(f).boundingRect(family).width();
        if (w > m_widest)
            m_widest = w;
    }
    // With no name wider than the starting 100 and icons of 32, the list is 100 + 32 + 40 = 172
    // wide. m_widest only grows, so names from an earlier call still count.
    m_list->setFixedWidth(m_widest + iconSize().width() + 40);
    setCursor(saved);
}
