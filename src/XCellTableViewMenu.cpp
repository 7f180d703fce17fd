// XCellTableView: the context menu. Every item calls one view operation;
// the checks and messages are the operation's own.

#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "XCellTableView.h"
#include "XCommonAction.h"
#include "XMenuProxyStyle.h"

namespace {

// Shared by the main menu and both submenus, each of which has it set explicitly.
const char* const kMenuStyle = "QMenu{background:rgba(255,255,255,1);border:1px solid rgb(230,230,255);}"
                               "QMenu::item{padding:2px 12px 2px 2px;color:rgba(51,51,51,1);font-size:12px;}"
                               "QMenu::item:hover{background-color:#DDDDE1;}"
                               "QMenu::item:selected{background-color:#DDDDE1;}";

// The paths passed in are relative, so they resolve against the process's working directory. A
// file that cannot be loaded gives a null pixmap, and the item simply appears without a picture.
QIcon icon(const char* file) { return QIcon(QPixmap(file)); }

} // namespace

// Meant to run once per view: a second call would build another menu and overwrite the pointers
// kept in m_menu.
void XCellTableView::initTableMenu()
{
    m_menu.tableMenu = new QMenu(this);
    // aboutToShow is emitted just before the menu appears, so the enabled states are worked out
    // afresh at each opening.
    connect(m_menu.tableMenu, &QMenu::aboutToShow, this, &XCellTableView::aboutTableMenuToShow);
    m_menu.tableMenu->setStyleSheet(kMenuStyle);

    // Builds one action whose trigger runs the given function. The function is captured by value
    // because the parameter is gone once this lambda returns, long before the user clicks.
    auto item = [this](const char* iconFile, const char* text, std::function<void()> run) {
        return new XCommonAction([run](QObject*) { run(); }, icon(iconFile), QString::fromUtf8(text), this);
    };
    m_menu.actCopy = item("./icons/copy.png", "复制(Ctrl+C)", [this] { copyToClipboard(); });
    m_menu.actCut = item("./icons/cut.png", "剪切(Ctrl+X)", [this] { cutSelection(); });
    m_menu.actPaste = item("./icons/paste.png", "粘贴(Ctrl+V)", [this] { paste(XPasteMode::all); });
    m_menu.actPasteText = item("./icons/pasteText.png", "仅粘贴文本", [this] { paste(XPasteMode::values); });
    m_menu.actPasteScript = item("./icons/pasteScript.png", "仅粘贴公式", [this] { paste(XPasteMode::formulas); });
    m_menu.actPasteStyle = item("./icons/pasteStyle.png", "仅粘贴样式", [this] { paste(XPasteMode::styles); });
    // The order of this list is the order of the items in the menu.
    for (QAction* a : {m_menu.actCopy, m_menu.actCut, m_menu.actPaste, m_menu.actPasteText, m_menu.actPasteScript, m_menu.actPasteStyle})
        m_menu.tableMenu->addAction(a);
    m_menu.tableMenu->addSeparator();
    m_menu.actRecalc = item("./icons/refresh.png", "重新计算( Ctrl + R )", [this] { recalcSelection(); });
    m_menu.tableMenu->addAction(m_menu.actRecalc);
    m_menu.tableMenu->addSeparator();
    m_menu.actSum = item("./icons/sum.png", "计算汇总值", [this] { startSumTracing(); });
    m_menu.actAvg = item("./icons/avg.png", "计算平均值", [this] { startAvgTracing(); });
    m_menu.tableMenu->addAction(m_menu.actSum);
    m_menu.tableMenu->addAction(m_menu.actAvg);
    m_menu.tableMenu->addSeparator();

    // The submenus belong to the view; addMenu below shows them in the main menu but does not take
    // ownership.
    QMenu* insertMenu = new QMenu(QString::fromUtf8("插入单元格"), this);
    QMenu* removeMenu = new QMenu(QString::fromUtf8("删除单元格"), this);
    insertMenu->setIcon(icon("./icons/insert.png"));
    removeMenu->setIcon(icon("./icons/remove.png"));
    for (QMenu* m : {insertMenu, removeMenu}) {
        m->setStyleSheet(kMenuStyle);
        // setStyle does not take ownership of a style, so each menu gets its own instance,
        // parented to it and deleted with it.
        auto* style = new XMenuProxyStyle;
        style->setParent(m);
        m->setStyle(style);
        m_menu.tableMenu->addMenu(m);
    }

    // The first index tells whole rows and columns (0) from the selected block of cells (1). The
    // second is the operation: 0 inserts by row, 1 inserts by column, 2 removes by row, 3 removes
    // by column. So [1][2] removes cells and moves those below up.
    m_menu.actStruct[0][0] = item("./icons/insertRow.png", "插入行", [this] { insertRow(); });
    m_menu.actStruct[0][1] = item("./icons/insertCol.png", "插入列", [this] { insertCol(); });
    m_menu.actStruct[0][2] = item("./icons/removeRow.png", "删除行", [this] { removeRow(); });
    m_menu.actStruct[0][3] = item("./icons/removeCol.png", "删除列", [this] { removeCol(); });
    m_menu.actStruct[1][0] = item("./icons/moveRectDown.png", "插入单元格：单元格下移", [this] { insertRowRect(); });
    m_menu.actStruct[1][1] = item("./icons/moveRectRight.png", "插入单元格：单元格右移", [this] { insertColRect(); });
    m_menu.actStruct[1][2] = item("./icons/moveRectUp.png", "删除单元格：单元格上移", [this] { removeRowRect(); });
    m_menu.actStruct[1][3] = item("./icons/moveRectLeft.png", "删除单元格：单元格左移", [this] { removeColRect(); });
    m_menu.actTranspose = item("./icons/transpose.png", "转置：行列翻转", [this] { transposeRect(); });
    // Second indices 0 and 1 go to the insert menu, 2 and 3 to the remove menu, whole rows and
    // columns first in both.
    insertMenu->addAction(m_menu.actStruct[0][0]);
    insertMenu->addAction(m_menu.actStruct[0][1]);
    insertMenu->addAction(m_menu.actStruct[1][0]);
    insertMenu->addAction(m_menu.actStruct[1][1]);
    removeMenu->addAction(m_menu.actStruct[0][2]);
    removeMenu->addAction(m_menu.actStruct[0][3]);
    removeMenu->addAction(m_menu.actStruct[1][2]);
    removeMenu->addAction(m_menu.actStruct[1][3]);
    // The submenus were added in the loop above, so this item lands below them, at the end of the
    // menu.
    m_menu.tableMenu->addAction(m_menu.actTranspose);

    auto* style = new XMenuProxyStyle;
    style->setParent(m_menu.tableMenu);
    m_menu.tableMenu->setStyle(style);
    m_menu.tableMenu->setMinimumWidth(260);
}

void XCellTableView::aboutTableMenuToShow()
{
    // While cut cells are pending, the three partial pastes are greyed out and only the full paste
    // stays available. The state is set both ways, so the items come back at the first opening
    // after m_cutRects has been emptied.
    const bool enable = m_cutRects.empty();
    for (QAction* a : {m_menu.actPasteText, m_menu.actPasteScript, m_menu.actPasteStyle})
        a->setEnabled(enable);
}
