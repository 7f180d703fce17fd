#pragma once
// The font-family combo box of the basic tool panel. Its list of families,
// each written in its own typeface, is built the first time the pop-up
// opens (a few hundred fonts are slow to make) and reused afterwards, so
// until then the combo box holds no entries.

#include <QComboBox>

class QListWidget;

class XFontComboBox : public QComboBox
{
public:
    // The style sheet of the family list.
    static const char kListStyle[];

    explicit XFontComboBox(QWidget* parent);
    ~XFontComboBox() override;

    void showPopup() override;
    // Fills the family list, one entry per family in that family at 18
    // points with the font icon, under the wait cursor; the list is as wide
    // as the widest name plus the icon and a margin.
    void addItems(const QStringList& families);

    QListWidget* list() const { return m_list; }
    int widest() const { return m_widest; }

private:
    QListWidget* m_list = nullptr;
    int m_widest = 0;
};
