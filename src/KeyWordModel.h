#pragma once
// The keyword pop-up's list: every entry with the score of its last match
// against the typed word. The list is kept in increasing order of match and
// shown reversed, so that the best match is row 0.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct KeyWordItem
{
    QString keyword;     // matched against the typed word
    QString showText;    // shown in the list
    QString insertText;  // inserted when chosen; '@' marks where the caret goes
    QString description; // shown in the page's hint label (as plain text)
};

class KeyWordModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using Entry = std::pair<uint64_t, KeyWordItem*>; // score, owned item

    explicit KeyWordModel(QObject* parent = nullptr);
    ~KeyWordModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The entry shown at the index's row; null outside the list.
    Entry* entryAt(const QModelIndex& index);
    void add(const KeyWordItem& item);
    void clear();
    // The first entry whose keyword equals the name, letter case ignored.
    Entry* find(const std::string& name);
    // Scores every entry against the text and reorders the list.
    void setFilter(const QString& text);
    const std::vector<Entry>& entries() const { return m_entries; }

    // How well two byte strings match: each maximal run of k equal bytes at
    // one offset of the shorter in the longer adds 2^(k-1); the best offset
    // counts. ASCII letters compare without case; symmetric.
    static uint64_t matchScore(const std::string& a, const std::string& b);
    // 1 - Levenshtein distance / longer length, plus 1 when b contains a
    // (ASCII case ignored); 1 for two empty texts, 0 when one is empty.
    static double similarity(const std::string& a, const std::string& b);

private:
    std::vector<Entry> m_entries;
};
