#pragma once
// Asks the user for a document file name. A test installs a hook that
// answers in place of the file dialog (an empty answer is a cancel); without
// a hook (the program) the standard dialog runs, through XModal, so that a
// test can also answer the real dialog.
//
// The dialogs start where the user's files are: in the folder of the last
// document chosen in this run, else in the user's documents folder (else the
// home folder), never in the program's own folder, which on Linux is a build
// folder or a read-only installation.

#include <QString>
#include <functional>

class QWidget;

class XFileAsk
{
public:
    enum class Kind { Open, Save };
    // kind, caption, start name, filter; answers the chosen name or "".
    using Hook = std::function<QString(Kind, const QString&, const QString&, const QString&)>;

    // Installs the hook (an empty one removes it); returns the one it replaces.
    static Hook setHook(Hook hook);
    static QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
    // A start name without a folder is taken in startFolder().
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                const QString& filter);

    // The folder the next dialog starts in.
    static QString startFolder();
    // The folder of the last chosen document; an empty one forgets it.
    static void setLastFolder(const QString& folder);

private:
    static QString ask(QWidget* parent, Kind kind, const QString& caption, const QString& start,
                       const QString& filter);
};
