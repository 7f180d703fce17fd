#pragma once
// The colour pop-up of the colour buttons: an entry for no colour, then for
// each of 24 named colours a row with the name in that colour, 12 shades from
// black up to the colour and 36 from the colour up to white. A click marks
// the entry, emits its colour and closes the pop-up. Each colour button
// makes one pop-up and reuses it, so the last pick stays marked.

#include <QColor>
#include <QDialog>
#include <map>

class QFrame;
class QGridLayout;
class QToolButton;

class FrmSelectColor : public QDialog
{
    Q_OBJECT
public:
    // The given flags give way to the pop-up's own (frameless pop-up).
    explicit FrmSelectColor(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FrmSelectColor() override;

    // A size x size transparent square with the colour inside a one-pixel
    // transparent border.
    static QIcon colorIcon(const QColor& color, int size);
    // "rgb(r, g, b, a)", each in decimal.
    static QString colorText(const QColor& color);

    QColor selectedColor() const { return m_selected; }
    QToolButton* checkedEntry() const { return m_checked; }
    // The entries and the colours they stand for.
    const std::map<QToolButton*, QColor>& entries() const { return m_colors; }
    QFrame* frame() const { return m_frame; }

Q_SIGNALS:
    void onColorSelected(const QColor& color);

public Q_SLOTS:
    void onColorClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void initColors();
    QToolButton* addEntry(const QColor& color, const QString& toolTip);

    QGridLayout* m_gridLayout = nullptr;
    QFrame* m_frame = nullptr;
    std::map<QToolButton*, QColor> m_colors;
    QColor m_selected;
    QToolButton* m_checked = nullptr;
};
