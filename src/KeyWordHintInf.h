#pragma once
// The listener of the keyword pop-up: whoever showed it last hears which
// entry the user chose.

struct KeyWordItem;

class KeyWordHintInf
{
public:
    virtual ~KeyWordHintInf() = default;
    // item is the chosen entry, or null when no row was current; *close is
    // true on entry, and the listener clears it to keep the pop-up open.
    virtual void keyWordClicked(const KeyWordItem* item, bool* close) = 0;
};
