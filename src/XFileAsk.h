#pragma once
// Asks the user for a document file name. A test installs a hook that
// answers in place of the file dialog (an empty answer is a cancel); without
// a hook (the program) the standard dialogs run.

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
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                const QString& filter);
};
