/*
 * Both public questions end in ask, which gets a name from the hook if one is set and from a modal
 * file dialog otherwise. Either way a non-empty answer updates the remembered folder, which
 * startFolder reads for the next dialog. Hook and folder are function-local statics, so they are
 * shared by all callers and last for the whole run.
 */
#include "XFileAsk.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "XModal.h"

namespace {
// Set by tests only; the program runs on one thread.
XFileAsk::Hook& hook()
{
    static XFileAsk::Hook h;
    return h;
}

QString& lastFolder()
{
    static QString folder;
    return folder;
}
} // namespace

XFileAsk::Hook XFileAsk::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

void XFileAsk::setLastFolder(const QString& folder) { lastFolder() = folder; }

QString XFileAsk::startFolder()
{
    // Checked on each call, as the folder may have been deleted or unmounted since it was stored.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString XFileAsk::ask(QWidget* parent, Kind kind, const QString& caption, const QString& start,
                      const QString& filter)
{
    QString chosen;
    if (hook()) {
        chosen = hook()(kind, caption, start, filter);
    } else {
        // A bare name such as book.dat becomes book.dat inside startFolder(); an absolute one is
        // kept, and an empty one gives way to the folder itself below.
        const QString from = start.isEmpty() || QFileInfo(start).isAbsolute() ? start
                                                                             : QDir(startFolder()).filePath(start);
        QFileDialog dialog(parent, caption, from.isEmpty() ? startFolder() : from, filter);
        dialog.setAcceptMode(kind == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // AnyFile lets a save name a file that does not exist yet.
        dialog.setFileMode(kind == Kind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (XModal::exec(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    // A cancel leaves the remembered folder as it was.
    if (!chosen.isEmpty())
        lastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString XFileAsk::openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return ask(parent, Kind::Open, caption, QString(), filter);
}

QString XFileAsk::saveFileName(QWidget* parent, const QString& caption, const QString& start,
                               const QString& filter)
{
    return ask(parent, Kind::Save, caption, start, filter);
}
