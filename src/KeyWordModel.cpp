/*
 * Keeps the owned keyword entries in a vector and shows it to the view backwards, so that the
 * vector's last entry is row 0. setFilter gives each entry a matchScore against the typed word and
 * sorts by it; data and entryAt turn rows into vector positions by the same formula and must
 * change together. find goes by vector order instead, and similarity takes no part in the
 * filtering.
 */
#include "KeyWordModel.h"

#include <algorithm>

#include "XUtf8.h"

namespace {

// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters stay whole.
std::string asciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

} // namespace

KeyWordModel::KeyWordModel(QObject* parent) : QAbstractListModel(parent) {}

KeyWordModel::~KeyWordModel()
{
    clear();
}

int KeyWordModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_entries.size());
}

QVariant KeyWordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // With 3 entries, row 0 reads position 2 and row 2 reads position 0.
    const int i = rowCount() - 1 - index.row();
    if (i < 0 || i >= rowCount())
        return QVariant();
    return m_entries[static_cast<size_t>(i)].second->showText;
}

Qt::ItemFlags KeyWordModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractListModel::flags(index) : Qt::ItemIsEnabled;
}

// The pointer leads into the vector: add or clear may leave it dangling, and setFilter may put
// another entry behind it.
KeyWordModel::Entry* KeyWordModel::entryAt(const QModelIndex& index)
{
    const int row = index.row();
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &m_entries[static_cast<size_t>(rowCount() - 1 - row)];
}

void KeyWordModel::add(const KeyWordItem& item)
{
    beginInsertRows(QModelIndex(), 0, 0); // shown reversed: the newest is row 0
    // Score 0 stands until the next setFilter.
    m_entries.emplace_back(0, new KeyWordItem(item));
    endInsertRows();
}

void KeyWordModel::clear()
{
    beginResetModel();
    for (Entry& e : m_entries)
        delete e.second;
    m_entries.clear();
    endResetModel();
}

KeyWordModel::Entry* KeyWordModel::find(const std::string& name)
{
    // Lower-cased as Unicode, so letters beyond ASCII also match without case here, unlike in
    // matchScore.
    const QString key = QString::fromUtf8(name.data(), static_cast<int>(name.size())).toLower();
    for (Entry& e : m_entries)
        if (e.second->keyword.toLower() == key)
            return &e;
    return nullptr;
}

void KeyWordModel::setFilter(const QString& text)
{
    const std::string typed = utf8(text);
    for (Entry& e : m_entries)
        e.first = matchScore(typed, utf8(e.second->keyword));
    // Increasing, since the view shows the list reversed: the best match
    // first, and among equal scores the shorter keyword, being the closer one.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& x, const Entry& y) {
        if (x.first != y.first)
            return x.first < y.first;
        return x.second->keyword.size() > y.second->keyword.size();
    });
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// Slides the shorter string along the longer. For "cat" and "cart", offset 0 matches c and a, a
// run worth 2, and offset 1 matches only t, worth 1, so the answer is 2.
uint64_t KeyWordModel::matchScore(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return 0;
    const std::string la = asciiLower(a), lb = asciiLower(b);
    const std::string& s = la.size() <= lb.size() ? la : lb;
    const std::string& l = la.size() <= lb.size() ? lb : la;
    const size_t n = s.size(), m = l.size();
    uint64_t best = 0;
    for (size_t o = 0; o + n <= m; ++o) {
        uint64_t total = 0, run = 0;
        size_t matched = 0;
        for (size_t i = 0; i < n; ++i) {
            if (s[i] == l[o + i]) {
                run = run == 0 ? 1 : run * 2;
                ++matched;
            } else {
                total += run;
                run = 0;
            }
        }
        total += run;
        best = std::max(best, total);
        if (matched == n)
            break; // a whole match scores the most any offset can
    }
    return best;
}

// "car" against "cart" has distance 1 and longer length 4, so 0.75, and 1.75 with the bonus; with
// the arguments swapped there is no bonus.
double KeyWordModel::similarity(const std::string& a, const std::string& b)
{
    const std::string la = asciiLower(a), lb = asciiLower(b);
    if (la.empty() && lb.empty())
        return 1.0;
    if (la.empty() || lb.empty())
        return 0.0;
    // One row of the distance table at a time, so any length works.
    std::vector<size_t> prev(lb.size() + 1), cur(lb.size() + 1);
    for (size_t j = 0; j <= lb.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= la.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= lb.size(); ++j) {
            const size_t sub = prev[j - 1] + (la[i - 1] == lb[j - 1] ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        std::swap(prev, cur);
    }
    // The last swap left the finished row in prev.
    const double d = static_cast<double>(prev[lb.size()]);
    double score = 1.0 - d / static_cast<double>(std::max(la.size(), lb.size()));
    if (lb.find(la) != std::string::npos)
        score += 1.0;
    return score;
}
