/*
 * Makes a combo box show and select the entries of its own QListWidget. The constructor shares the
 * list's model and sets the starting width; each addItems call then appends entries and can widen
 * the list but never narrow it.
 */
#include "XComboBox.h"

#include <QFontMetrics>
#include <QListWidget>

namespace {

// combobox-popup:0 asks for a plain list instead of a menu-like pop-up; some styles ignore
// setMaxVisibleItems without it.
const char kStyle[] = "\n\t\t\tQComboBox{\n\t\t\t\tcombobox-popup:0;\n\t\t\t\tborder:1px solid rgb(230,230,230);"
                      "\n\t\t\t\tbackground-color: rgb(255,255,255);\n\t\t\t}"
                      "\n\t\t\tQComboBox QAbstractItemView::item {\n\t\t\t\t min-height: 24px;\n\t\t\t}"
                      "\n\t\t\tQComboBox:hover{\n\t\t\t\tborder:1px solid rgb(180,210,240);"
                      "\n\t\t\t\tbackground-color: rgb(255,255,255);\n\t\t\t}"
                      "\n\t\t\tQComboBox::drop-down{\n\t\t\t\tbackground-color: rgb(255,255,255);\n\t\t\t}"
                      "\n\t\t\tQComboBox::drop-down:hover{\n\t\t\t\tbackground-color: rgb(180,210,240);\n\t\t\t}"
                      "\n\t\t\tQComboBox::down-arrow{\n\t\t\t\timage: url(./icons/combobox_down_arrow.png);\n\t\t\t}\n\t\t";

} // namespace

XComboBox::XComboBox(QWidget* parent) : QComboBox(parent), m_list(new QListWidget(this))
{
    // The model goes in before the view: setView would otherwise hand the list the combo box's
    // default model, which QListWidget does not allow.
    setModel(m_list->model());
    setView(m_list);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(kStyle);
    setMaxVisibleItems(20);
    setIconSize(QSize(24, 24));
    // A child not laid out yet reports Qt's default width (100 pixels): the
    // list starts from that, so a short list is still as wide as the box.
    m_widest = width();
}

XComboBox::~XComboBox() = default;

void XComboBox::addItems(const QStringList& texts)
{
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text);
        QFont f = font();
        item->setFont(f);
        m_list->addItem(item);
        const int w = QFontMetrics(f).boundingRect(text).width();
        // From 100, texts of 60 and 130 pixels give 130; a later one of 110 changes nothing.
        if (w > m_widest)
            m_widest = w;
    }
    m_list->setFixedWidth(m_widest);
}
