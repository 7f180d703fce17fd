// The standard dialogs in the window's language, and where the file dialogs
// start: the user's documents folder, then the folder of the last document
// chosen. The real file dialog runs, answered through XModal's hook.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <functional>

#include "XApplication.h"
#include "XFileAsk.h"
#include "XModal.h"

namespace {

bool hasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    return false;
}

// The texts of the buttons of the file dialog that XFileAsk runs; the
// dialog is cancelled.
QStringList fileDialogButtons()
{
    QStringList texts;
    const XModal::Hook old = XModal::setHook([&](QDialog* d) {
        for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
        d->reject();
    });
    XFileAsk::openFileName(nullptr, "open", "*.norik");
    XModal::setHook(old);
    return texts;
}

QStringList messageBoxButtons()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Save | QMessageBox::No | QMessageBox::Cancel);
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    return texts;
}

// Runs one dialog of the given kind; records the folder it shows and
// answers with `answer` (an empty one cancels).
QString dialogFolder(XFileAsk::Kind kind, const QString& answer)
{
    QString folder;
    const XModal::Hook old = XModal::setHook([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        if (answer.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(answer);
            QMetaObject::invokeMethod(dialog, "accept"); // protected: the slot, as the Open button calls it
        }
    });
    if (kind == XFileAsk::Kind::Open)
        XFileAsk::openFileName(nullptr, "open", "*.norik");
    else
        XFileAsk::saveFileName(nullptr, "save", "page1.norik", "*.norik");
    XModal::setHook(old);
    return folder;
}

} // namespace

TEST(Dialogs, SpeakChineseWithQtTranslationsAndEnglishWithout)
{
    auto* app = qobject_cast<XApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // A folder without the file changes nothing.
    QTemporaryDir empty;
    EXPECT_EQ(app->loadQtTranslations(empty.path()), nullptr);
    const QStringList english = messageBoxButtons();
    for (const QString& t : english)
        EXPECT_FALSE(hasChinese(t)) << t.toStdString();
    for (const QString& t : fileDialogButtons())
        EXPECT_FALSE(hasChinese(t)) << t.toStdString();

    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (qttranslations5-l10n)";
    QTranslator* translator = app->loadQtTranslations();
    ASSERT_NE(translator, nullptr);
    const QStringList file = fileDialogButtons();
    const QStringList message = messageBoxButtons();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    ASSERT_EQ(file.size(), 2); // open and cancel
    for (const QString& t : file)
        EXPECT_TRUE(hasChinese(t)) << t.toStdString();
    ASSERT_EQ(message.size(), 3); // save, no, cancel
    for (const QString& t : message)
        EXPECT_TRUE(hasChinese(t)) << t.toStdString();
    EXPECT_EQ(messageBoxButtons(), english); // removed again: later tests see Qt's own texts
}

TEST(Dialogs, FileDialogsStartInDocumentsThenInTheLastFolderUsed)
{
    // The documents folder comes from the user's XDG folder list.
    QTemporaryDir config, documents, elsewhere;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QFile dirs(config.filePath("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
    dirs.close();
    QFile doc(elsewhere.filePath("sum.norik"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    XFileAsk::setLastFolder(QString());

    const struct
    {
        XFileAsk::Kind kind;
        QString answer;
        QString expected;
    } steps[] = {
        {XFileAsk::Kind::Open, "", documents.path()},           // first start: documents; a cancel keeps it
        {XFileAsk::Kind::Save, "", documents.path()},           // a bare suggested name lands there too
        {XFileAsk::Kind::Open, doc.fileName(), documents.path()}, // a document chosen elsewhere ...
        {XFileAsk::Kind::Open, "", elsewhere.path()},           // ... is where the next dialog opens
        {XFileAsk::Kind::Save, "", elsewhere.path()},
    };
    for (const auto& s : steps)
        EXPECT_EQ(dialogFolder(s.kind, s.answer), QDir(s.expected).absolutePath());

    XFileAsk::setLastFolder(QString());
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
