#include "KeyWordHint.h"

#include <QByteArray>
#include <QList>

namespace {

QString cleanField(const QByteArray& bytes)
{
    QString field = QString::fromUtf8(bytes).trimmed();
    if (field.startsWith('"'))
        field = field.mid(1, field.size() - 2);
    return field;
}

} // namespace

KeyWordHint::KeyWordHint() = default;
KeyWordHint::~KeyWordHint() = default;

void KeyWordHint::addKeyword(const KeyWordItem& item)
{
    m_items.push_back(item);
}

bool KeyWordHint::parseLine(const QByteArray& line, KeyWordItem* item)
{
    QList<QByteArray> fields = line.split('|');
    if (fields.size() != 4)
        return false;
    item->keyword = cleanField(fields[0]);
    item->showText = cleanField(fields[1]);
    item->insertText = cleanField(fields[2]);
    item->description = cleanField(fields[3]);
    return true;
}

void KeyWordHint::addKeywords(const QByteArray& text)
{
    KeyWordItem item;
    for (const QByteArray& line : text.split('\n'))
        if (parseLine(line, &item))
            addKeyword(item);
}

KeyWordItem* KeyWordHint::findKeyword(const std::string& word)
{
    const QString w = QString::fromUtf8(word.data(), static_cast<int>(word.size()));
    for (KeyWordItem& item : m_items)
        if (item.keyword.compare(w, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

void KeyWordHint::fitSize()
{
    // Waits for the completion pop-up widget (script editors issue).
}
