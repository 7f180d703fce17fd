// The main window with its basic tool panel, for the pop-up test under Xvfb
// (tests/ui/xvfb_panel.sh). It writes its state to a file every few
// milliseconds, so that the test reads what the real X events did and where
// to click next:
//
//   norik-panel-probe <state file>
//
// State file lines (positions are screen coordinates "x,y"):
//   b2.size=, b2.mantissa=, b2.fore=#rrggbb   B2's record ("none" without one)
//   steps=<undo steps of the page>
//   at.b2=, at.size=, at.mantissa=, at.fontcolor=   where to click: cell B2,
//       the arrows of the two combo boxes, the font-colour button's arrow
//   size.popup=<0|1>, at.size20=     the size list and its entry "20"
//   mantissa.popup=<0|1>, at.mantissa12=
//   picker=<0|1>, at.pick=, pick=#rrggbb   the colour pop-up and one entry

#include <QAbstractItemView>
#include <QApplication>
#include <QSaveFile>
#include <QTimer>
#include <QToolButton>

#include "FrmSelectColor.h"
#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellTable.h"
#include "XCellTableView.h"
#include "XComboBox.h"
#include "XSelectFontColor.h"
#include "norik.h"

namespace {

QString at(QWidget* w, QPoint local) { return QString("%1,%2").arg(w->mapToGlobal(local).x()).arg(w->mapToGlobal(local).y()); }

// Where the combo box's entry with that text is while its list is shown.
QString entryAt(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    QAbstractItemView* view = combo->view();
    if (i < 0 || !view->isVisible())
        return "none";
    const QModelIndex index = view->model()->index(i, 0);
    view->scrollTo(index);
    return at(view->viewport(), view->visualRect(index).center());
}

// Where the combo box's arrow is: inside its right end.
QString arrowAt(QComboBox* combo) { return at(combo, QPoint(combo->width() - 8, combo->height() / 2)); }

QString cellState(norik& w)
{
    huge::XCell* cell = w.currentCellTable() ? w.currentCellTable()->getCell(1, 1) : nullptr;
    const auto* e = cell ? dynamic_cast<const XCalcCellExtend*>(cell->extend()) : nullptr;
    if (!e)
        return "b2.size=none\nb2.mantissa=none\nb2.fore=none\n";
    return QString("b2.size=%1\nb2.mantissa=%2\nb2.fore=%3\n")
        .arg(e->extFlags.fontSize)
        .arg(e->formatRule().mantissa)
        .arg(QColor(e->colors.fore).name());
}

QString pickerState(XToolColorButton* button)
{
    FrmSelectColor* picker = button->popup();
    if (!picker || !picker->isVisible())
        return "picker=0\n";
    // One saturated entry that is neither black nor white.
    for (const auto& entry : picker->entries()) {
        const QColor c = entry.second;
        if (c.alpha() == 255 && c.saturation() > 200 && c.value() > 150)
            return QString("picker=1\nat.pick=%1\npick=%2\n")
                .arg(at(entry.first, entry.first->rect().center()))
                .arg(c.name());
    }
    return "picker=1\n";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString stateFile = QString::fromLocal8Bit(argv[1]);
    norik window;
    mainWindow = &window;
    window.resize(1300, 700);
    XToolColorButton* fontColor = nullptr;
    for (XToolColorButton* b : window.baseToolFrame()->findChildren<XToolColorButton*>())
        if (dynamic_cast<XSelectFontColor*>(b))
            fontColor = b;

    auto writeState = [&]() {
        XCellTableView* view = window.currentTableView();
        if (!view || !fontColor)
            return;
        QString s = cellState(window);
        s += QString("steps=%1\n").arg(window.currentUndoableActions()->undoCount());
        s += "at.b2=" + at(view->viewport(), view->visualRect(view->model()->index(1, 1)).center()) + "\n";
        s += "at.size=" + arrowAt(window.basePanel().fontSizeCombo) + "\n";
        s += "at.mantissa=" + arrowAt(window.basePanel().mantissaCombo) + "\n";
        s += "at.fontcolor=" + at(fontColor, fontColor->dropDownRect().center()) + "\n";
        s += QString("size.popup=%1\nat.size20=%2\n")
                 .arg(window.basePanel().fontSizeCombo->view()->isVisible() ? 1 : 0)
                 .arg(entryAt(window.basePanel().fontSizeCombo, "20"));
        s += QString("mantissa.popup=%1\nat.mantissa12=%2\n")
                 .arg(window.basePanel().mantissaCombo->view()->isVisible() ? 1 : 0)
                 .arg(entryAt(window.basePanel().mantissaCombo, "12"));
        s += pickerState(fontColor);
        QSaveFile f(stateFile);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(s.toUtf8());
        f.commit();
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, writeState);
    timer.start(20);

    window.setWindowTitle("panel-probe");
    window.show();
    const int code = app.exec();
    mainWindow = nullptr;
    return code;
}
