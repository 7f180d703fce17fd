#pragma once
// The undo history of a text kept outside its document: the script editor's
// own history while it shows a long text a window at a time (XTextWindow).
// The document's history would end at each move of the window, which puts
// another text into the document; the steps here are changes of the whole
// text, in text positions, and stay valid whichever window is shown.
//
// A step: at text position pos, `removed` gave way to `inserted`. As in the
// document's own history, typing that goes on where the last typing ended
// joins its step, and so do Backspace and Delete next to the last removal.

#include <QString>
#include <vector>

class XTextUndo
{
public:
    struct Step
    {
        int pos = 0;
        QString removed;
        QString inserted;
    };

    void clear();
    // A new change: the steps undone before it are gone.
    void record(int pos, const QString& removed, const QString& inserted);
    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }
    // Applies the last step backward (forward) to the text and answers the
    // text position after what it put back (and where the change began);
    // -1 when there is none.
    int undo(QString& text, int* changedAt = nullptr);
    int redo(QString& text, int* changedAt = nullptr);

private:
    // Takes the last step of `from` over to `to` and applies it forward
    // (redo) or backward to the text; answers as undo and redo do.
    static int move(std::vector<Step>& from, std::vector<Step>& to, bool forward, QString& text, int* changedAt);

    std::vector<Step> m_done;
    std::vector<Step> m_undone;
};
