#include "XFileAsk.h"

#include <QFileDialog>

namespace {
// Set by tests only; the program runs on one thread.
XFileAsk::Hook& hook()
{
    static XFileAsk::Hook h;
    return h;
}
} // namespace

XFileAsk::Hook XFileAsk::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

QString XFileAsk::openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    if (hook())
        return hook()(Kind::Open, caption, QString(), filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString XFileAsk::saveFileName(QWidget* parent, const QString& caption, const QString& start,
                               const QString& filter)
{
    if (hook())
        return hook()(Kind::Save, caption, start, filter);
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}
