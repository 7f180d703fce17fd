#pragma once
// The font-size and mantissa combo boxes of the basic tool panel: a combo
// box whose pop-up is a list of fixed width, as wide as its widest entry
// but never narrower than the combo box was when it was made. The entries
// live in the list's model, which the combo box uses as its own, so count,
// currentText, setCurrentText and textActivated see them as usual.

#include <QComboBox>

class QListWidget;

class XComboBox : public QComboBox
{
public:
    explicit XComboBox(QWidget* parent);
    ~XComboBox() override;

    // One entry per text, in order, each in the combo box's font; then the
    // list's fixed width becomes the widest text seen so far.
    void addItems(const QStringList& texts);

    QListWidget* list() const { return m_list; }
    int widest() const { return m_widest; }

private:
    QListWidget* m_list;
    int m_widest = 0;
};
