#pragma once
// A long text shown a window at a time. Qt lays out a paragraph whole, each
// time it changes and again when it is painted: a paragraph of a million
// characters holds the window for seconds, and a keystroke in it for a second
// more. So a text edit shows a long text (above `wholeChars` units) in part:
// its document holds the window, about `windowChars` units around the place
// the user looks at, and this record holds the text before the window (the
// head) and after it (the tail). The whole text is head + window + tail; a
// text position is the window's start + a document position.
//
// The window moves when the user comes near one of its ends with text beyond
// it (see nearEdge) and is put again around the new place: its ends lie at
// line breaks where one is near (Qt then lays the window's lines out as it
// lays out the whole text's), and they never split a surrogate pair or a
// CR LF, which the document would read as two characters or two line breaks.
//
// A short text is shown whole: head and tail stay empty, and text and
// document positions are the same.

#include <QPoint>
#include <QString>
#include <functional>

class QTextEdit;

class XTextWindow
{
public:
    XTextWindow(int wholeChars, int windowChars, int margin);

    bool isLong(int size) const { return size > m_wholeChars; }
    // Splits the text into head, window and tail, the window around text
    // position p (the whole text when it is short); answers the window.
    // `moveCut`, when given, may move a start inside a line to another
    // place of it (by at most a quarter of the window, never into a
    // surrogate pair); it stays where the window keeps p off its margin.
    QString place(const QString& text, int p, const std::function<int(const QString&, int)>& moveCut = {});
    // The whole text, with the window as the document now holds it.
    QString text(const QString& window) const { return m_head + window + m_tail; }
    int start() const { return m_head.size(); }
    bool partial() const { return !m_head.isEmpty() || !m_tail.isEmpty(); }
    // Whether the window begins or ends inside a line.
    bool cutsFirstLine() const { return !m_head.isEmpty() && m_head.back() != QLatin1Char('\n'); }
    bool cutsLastLine() const { return !m_tail.isEmpty() && m_tail.front() != QLatin1Char('\n'); }
    QString& head() { return m_head; }
    QString& tail() { return m_tail; }
    const QString& head() const { return m_head; }
    const QString& tail() const { return m_tail; }
    // Whether document position p of a window of `shown` units lies within
    // the margin of an end beyond which the text goes on.
    bool nearEdge(int p, int shown) const;
    // Whether the edit's scroll bars stand at an end beyond which the text
    // goes on (lines above or below, a line's part before or after the
    // window): the user scrolled to the window's end.
    bool scrolledToEdge(const QTextEdit* edit) const;

    // The text position shown at a point of the edit's viewport, and the
    // scrolling that brings text position p back to that point after the
    // window moved.
    int positionAt(const QTextEdit* edit, const QPoint& at) const;
    void scrollTo(QTextEdit* edit, int p, const QPoint& at) const;

private:
    int m_wholeChars;
    int m_windowChars;
    int m_margin;
    QString m_head;
    QString m_tail;
};
