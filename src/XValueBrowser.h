#pragma once
// XValueBrowser: the value browser beside the formula bar. It shows the
// current cell's value as plain text (a string value "<b>x</b>" is no
// markup), wrapped to its width. A value above half a million characters
// (400,000 digits are shown whole) is shown a window of about 130,000 at a
// time (see XTextWindow), laid out in a few tens of milliseconds,
// which moves when the scroll bar reaches one of its ends; Select All and
// Copy take the whole value. A long value set while the browser is hidden
// is laid out when it shows.

#include <QTextBrowser>

#include "XTextWindow.h"

class XValueBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    static constexpr int kWholeChars = 1 << 19;
    static constexpr int kWindowChars = 1 << 17;

    explicit XValueBrowser(QWidget* parent = nullptr);
    ~XValueBrowser() override;

    void setValue(const QString& text);
    // The whole value, also while a window of it is shown or it waits to
    // be laid out.
    QString value() const { return m_hasPending ? m_pending : m_window.text(toPlainText()); }
    bool showsPart() const { return m_window.partial(); }
    int windowStart() const { return m_window.start(); }
    // Selects the whole value.
    void selectWhole();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Lays the value out, a window of it when it is long.
    void place(const QString& text);
    // Puts the text shown into the document.
    void setShown(const QString& text, bool longValue);
    // Moves the window when the scroll bar reached one of its ends (looked
    // at after the event that moved it).
    void followView();
    // Whether the selection still covers the whole window after selectWhole.
    bool wholeSelected() const;

    XTextWindow m_window{kWholeChars, kWindowChars, kWindowChars / 4};
    // A long value set while the browser is hidden, laid out once it shows.
    QString m_pending;
    bool m_hasPending = false;
    bool m_wholeSelected = false;
    bool m_viewPending = false;
    bool m_moving = false;
};
