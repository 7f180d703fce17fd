#pragma once
// The keyword list of the script editors' completion: the entries read from
// the keyword file and their lookups. The pop-up that shows them is added to
// this class by the script editors.
//
// Keyword file: UTF-8 lines split at '\n'; a line with exactly four
// '|'-separated fields is one entry, any other line is skipped. Each field is
// trimmed, and a field that then begins with '"' loses its first and last
// characters (no other unescaping, so '|' cannot occur in a field).

#include <QString>
#include <string>
#include <vector>

class QByteArray;

struct KeyWordItem
{
    QString keyword;     // matched against the typed word
    QString showText;    // shown in the list
    QString insertText;  // inserted when chosen; '@' marks where the caret goes
    QString description; // shown in the page's hint label (as plain text)
};

class KeyWordHint
{
public:
    KeyWordHint();
    virtual ~KeyWordHint();

    // Appends a copy; duplicates are kept.
    void addKeyword(const KeyWordItem& item);
    // Adds the entries of a keyword file's text, in file order.
    void addKeywords(const QByteArray& text);
    // One line of the file; false for a line that is not an entry.
    static bool parseLine(const QByteArray& line, KeyWordItem* item);

    // The first entry whose keyword equals the word, letter case ignored; null when none.
    KeyWordItem* findKeyword(const std::string& word);
    const std::vector<KeyWordItem>& keywords() const { return m_items; }

    // Sizes the pop-up for its entries. Waits for the pop-up widget (script
    // editors); until then there is nothing to size.
    void fitSize();

private:
    std::vector<KeyWordItem> m_items;
};
