/*
 * Shows a list of keywords in a tooltip-like window that never takes the focus, and passes the
 * chosen one to a listener. Text lines are parsed into items and kept in the model, which the list
 * view displays. Since the keyboard stays with another widget, the selection is moved from outside
 * by selectPrev() and selectNext(); activate() and a mouse click both end in keyclicked(), which
 * calls the listener given to showAt().
 */
#include "KeyWordHint.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QGridLayout>
#include <QList>
#include <QListView>

namespace {

QString cleanField(const QByteArray& bytes)
{
    QString field = QString::fromUtf8(bytes).trimmed();
    // Trimming comes first, so spaces inside the quotes survive and a trailing carriage return
    // does not. The last character is dropped along with the first: a five-character "sin" in
    // quotes becomes the three letters.
    if (field.startsWith('"'))
        field = field.mid(1, field.size() - 2);
    return field;
}

// Longer lists are capped at this height: 25 rows at a font height of 18 give 20 * 18 + 60 = 420
// pixels.
constexpr int kMaxRows = 20;
constexpr int kMargin = 60;

} // namespace

KeyWordHint::KeyWordHint(QWidget* parent, Qt::WindowFlags f) : QDialog(parent, f)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->setVerticalSpacing(0);
    list = new QListView(this);
    model = new KeyWordModel(this);
    list->setModel(model);
    list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list, 0, 0, 1, 1);
    connect(list, &QListView::clicked, this, &KeyWordHint::keyclicked);
}

KeyWordHint::~KeyWordHint()
{
    // The model is a child object, deleted only after this body has run, so it can still be used
    // here.
    clearKeywords();
}

void KeyWordHint::addKeyword(const KeyWordItem& item)
{
    model->add(item);
}

bool KeyWordHint::parseLine(const QByteArray& line, KeyWordItem* item)
{
    // A comment may well hold three '|' (the file's own header names the
    // four fields that way); it is never an entry.
    if (line.trimmed().startsWith('#'))
        return false;
    // Quotes do not protect a '|': one inside a field makes a fifth field and the line is refused.
    // An empty line gives one field and is refused too.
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
    // One item serves all lines, since a successful parse overwrites all four fields.
    KeyWordItem item;
    for (const QByteArray& line : text.split('\n'))
        if (parseLine(line, &item))
            addKeyword(item);
}

void KeyWordHint::clearKeywords()
{
    model->clear();
}

KeyWordItem* KeyWordHint::findKeyword(const std::string& word)
{
    KeyWordModel::Entry* e = model->find(word);
    // This is the pointer held by the model, whereas keywords() returns copies.
    return e ? e->second : nullptr;
}

std::vector<KeyWordItem> KeyWordHint::keywords() const
{
    std::vector<KeyWordItem> items;
    for (const KeyWordModel::Entry& e : model->entries())
        items.push_back(*e.second);
    return items;
}

void KeyWordHint::fitSize()
{
    const QFontMetrics metrics(font());
    int width = 0;
    for (const KeyWordModel::Entry& e : model->entries())
        width = std::max(width, metrics.boundingRect(e.second->showText).width());
    setFixedWidth(width + kMargin);
    const int rows = std::min(model->rowCount(), kMaxRows);
    setFixedHeight(rows * metrics.height() + kMargin);
    list->setCurrentIndex(model->index(0, 0));
}

int KeyWordHint::filter(const QString& text)
{
    model->setFilter(text);
    return 0;
}

void KeyWordHint::showAt(KeyWordHintInf* l, int x, int y)
{
    listener = l;
    // The current size is kept, so fitSize() has to run earlier for the window to match its rows.
    setGeometry(x, y, width(), height());
    show();
}

void KeyWordHint::hide(KeyWordHintInf*)
{
    if (isVisible())
        close();
}

void KeyWordHint::detachListener(KeyWordHintInf* l)
{
    // If another listener has called showAt() since, the hint is now its own and stays open.
    if (listener != l)
        return;
    listener = nullptr;
    hide(l);
}

void KeyWordHint::selectPrev()
{
    const int r = list->currentIndex().row();
    if (r > 0)
        list->setCurrentIndex(model->index(r - 1, 0));
}

void KeyWordHint::selectNext()
{
    const QModelIndex current = list->currentIndex();
    // With no current row this starts at -1, so the first step selects row 0; at the last row
    // nothing moves.
    const int r = current.isValid() ? current.row() : -1;
    if (r + 1 < model->rowCount())
        list->setCurrentIndex(model->index(r + 1, 0));
}

void KeyWordHint::activate()
{
    Q_EMIT list->clicked(list->currentIndex());
}

void KeyWordHint::keyclicked(const QModelIndex& index)
{
    KeyWordModel::Entry* entry = model->entryAt(index);
    bool close = true;
    if (listener)
        listener->keyWordClicked(entry ? entry->second : nullptr, &close);
    // The local flag hides the member function close(), hence the qualified call. The listener can
    // clear the flag to keep the hint open.
    if (close)
        QDialog::close();
}
