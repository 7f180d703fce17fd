#pragma once
// Runs the program's modal windows. A test installs a hook that answers a
// window in place of the nested event loop: the hook gets the dialog, shown,
// and acts on it as a user would (clicks a button, presses Escape, closes
// it); the window's outcome is then read as after a real run. Without a hook
// (the program) the dialog runs its own modal loop.

#include <functional>

class QDialog;

class XModal
{
public:
    using Hook = std::function<void(QDialog*)>;

    // Installs the hook (an empty one removes it); returns the one it replaces.
    static Hook setHook(Hook hook);
    // QDialog::exec, or the hook; answers the dialog's result code.
    static int exec(QDialog* dialog);
};
