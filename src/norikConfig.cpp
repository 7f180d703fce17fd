// Files beside the program that configure the window: the keyword list, the
// application style sheet and the saved window layout. A missing or unreadable
// file changes nothing else.

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSplitter>
#include <filesystem>
#include <system_error>

#include "KeyWordHint.h"
#include "XSystem.h"
#include "norik.h"

void norik::loadKeywords()
{
    QFile file("./config/keywords.txt");
    if (file.open(QIODevice::ReadOnly)) {
        m_keyWordHint->addKeywords(file.readAll());
        file.close();
    }
    m_keyWordHint->fitSize();
}

void norik::loadStyleSheet()
{
    QFile file("./config/style.css");
    if (!file.open(QIODevice::ReadOnly))
        return;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    file.close();
}

namespace {

QString settingsPath(const xstd::XString& fileName)
{
    xstd::XString path = xstd::XString(xstd::currentPath()) / fileName;
    return QString::fromUtf8(path.data(), static_cast<int>(path.size()));
}

} // namespace

void norik::saveLayout(const xstd::XString& fileName)
{
    QSettings settings(settingsPath(fileName), QSettings::IniFormat);
    settings.setValue("geometry", saveGeometry());
    settings.setValue("windowState", saveState(0));
    const QList<int> sizes = m_splitter2->sizes();
    settings.setValue("splitterSize1", sizes.value(0));
    settings.setValue("splitterSize2", sizes.value(1));
}

bool norik::restLayout(const xstd::XString& fileName)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(static_cast<const std::string&>(fileName)), ec)) {
        m_splitter2->setSizes({6000, 1000});
        return false;
    }
    QSettings settings(settingsPath(fileName), QSettings::IniFormat);
    // Damaged values make these calls fail and change nothing.
    restoreState(settings.value("windowState").toByteArray(), 0);
    restoreGeometry(settings.value("geometry").toByteArray());
    int size1 = settings.value("splitterSize1").toInt();
    int size2 = settings.value("splitterSize2").toInt();
    // A size that is not positive (missing, not a number, damaged) would
    // collapse a pane: the defaults replace both.
    if (size1 <= 0 || size2 <= 0) {
        size1 = 9000;
        size2 = 1000;
    }
    m_splitter2->setSizes({size1, size2});
    return true;
}
