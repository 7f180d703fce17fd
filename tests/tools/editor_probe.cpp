// A window holding one script editor with the keyword pop-up, for the focus
// test under Xvfb (tests/ui/xvfb_popup.sh). It writes its state to a file
// after every change, so that the test can read what the real X events did:
//
//   norik-editor-probe <keyword file> <state file>
//
// State file lines: text=<editor text with "\n" escaped>, row=<pop-up's
// current row>, visible=<0|1>, focus=<1 when the editor has the keyboard focus>.

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "KeyWordHint.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString stateFile = QString::fromLocal8Bit(argv[2]);
    QFile keywords(QString::fromLocal8Bit(argv[1]));
    KeyWordHint hint;
    if (keywords.open(QIODevice::ReadOnly))
        hint.addKeywords(keywords.readAll());
    hint.fitSize();

    QWidget window;
    window.setWindowTitle("editor-probe");
    window.resize(400, 200);
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new XCellScriptEditor(&window);
    layout->addWidget(editor);
    XCellEditor controller;
    controller.setKeyWordHint(&hint);
    controller.setMainEditor(editor);
    controller.beginEdit(0, 0, QString());

    auto writeState = [&]() {
        QSaveFile f(stateFile);
        if (!f.open(QIODevice::WriteOnly))
            return;
        QString text = editor->toPlainText();
        text.replace("\n", "\\n");
        f.write(QString("text=%1\nrow=%2\nvisible=%3\nfocus=%4\n")
                    .arg(text)
                    .arg(hint.listView()->currentIndex().row())
                    .arg(hint.isVisible() ? 1 : 0)
                    .arg(editor->hasFocus() ? 1 : 0)
                    .toUtf8());
        f.commit();
    };
    // Polled rather than hooked to signals: the state the test reads is the
    // one after the event loop has handled the whole key.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, writeState);
    timer.start(20);

    window.show();
    editor->setFocus();
    return app.exec();
}
