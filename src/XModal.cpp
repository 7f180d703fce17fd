#include "XModal.h"

#include <QDialog>

namespace {
// Set by tests only; the program runs on one thread.
XModal::Hook& hook()
{
    static XModal::Hook h;
    return h;
}
} // namespace

XModal::Hook XModal::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

int XModal::exec(QDialog* dialog)
{
    if (!hook())
        return dialog->exec();
    Hook h = hook(); // the hook may replace itself while it runs
    dialog->show();
    h(dialog);
    if (dialog->isVisible())
        dialog->hide();
    return dialog->result();
}
