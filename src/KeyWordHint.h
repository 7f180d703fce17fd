#pragma once
// The keyword completion pop-up: one process-wide window, filled from the
// keyword file, shown under the caret of a script editor while a word is
// typed, ordered by how well each keyword matches the word.
//
// It never takes the keyboard: the editor keeps the focus and drives the
// list with selectPrev, selectNext and activate. On X11 a Qt::Popup window
// grabs the keyboard and the mouse, and any window that the window system
// activates takes the focus, so the pop-up is a frameless tool tip window
// that refuses the focus and is shown without being activated.
//
// Keyword file: UTF-8 lines split at '\n'; a line whose first non-blank
// character is '#' is a comment, whatever it holds; any other line with
// exactly four '|'-separated fields is one entry, the rest are skipped.
// Each field is trimmed, and a field that then begins with '"' loses its
// first and last characters (no other unescaping, so '|' cannot occur in a
// field).

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "KeyWordHintInf.h"
#include "KeyWordModel.h"

class QByteArray;
class QListView;
class QModelIndex;

class KeyWordHint : public QDialog
{
    Q_OBJECT
public:
    // The flags are replaced by the pop-up's own (see above).
    explicit KeyWordHint(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~KeyWordHint() override;

    // Appends a copy; duplicates are kept.
    void addKeyword(const KeyWordItem& item);
    // Adds the entries of a keyword file's text, in file order.
    void addKeywords(const QByteArray& text);
    // One line of the file; false for a line that is not an entry.
    static bool parseLine(const QByteArray& line, KeyWordItem* item);
    void clearKeywords();

    // The first entry whose keyword equals the word, letter case ignored; null when none.
    KeyWordItem* findKeyword(const std::string& word);
    // Copies of the entries in list order (the order of adding until the
    // first filter).
    std::vector<KeyWordItem> keywords() const;

    // Fixes the size for the whole list: the widest text plus 60 pixels, and
    // up to 20 rows plus 60; makes row 0 current.
    void fitSize();
    // Scores and reorders the entries for the typed word; answers 0.
    int filter(const QString& text);
    void showAt(KeyWordHintInf* listener, int x, int y);
    using QDialog::hide;
    void hide(KeyWordHintInf* listener);
    // A listener that goes away: when it is the current one, the pop-up
    // forgets it and closes, so that no later choice reaches it.
    void detachListener(KeyWordHintInf* listener);

    void selectPrev();
    void selectNext();
    // Chooses the current row, as a click on it does.
    void activate();

    QListView* listView() const { return list; }
    KeyWordModel* keyWordModel() const { return model; }
    KeyWordHintInf* currentListener() const { return listener; }

public Q_SLOTS:
    void keyclicked(const QModelIndex& index);

private:
    QListView* list = nullptr;
    KeyWordModel* model = nullptr;
    KeyWordHintInf* listener = nullptr;
};
