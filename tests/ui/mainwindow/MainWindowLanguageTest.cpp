// The Language menu over a folder of the test's own, and the switch of the translators: what it
// stores, what it leaves alone, and what the window sets again once the language changed.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/TestTranslations.h"
#include "ui/art/ArtBrowser.h"
#include "ui/art/Ui_ArtBrowser.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QTextOptions.h"
#include "ui/widgets/Ui_QTextOptions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using testsupport::TestMessage;

class MainWindowLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(languages.isValid());
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        if (appGlobals.document)
            appGlobals.document->modified = false;
        window.reset();
    }
    QString languageFile(const QString &code) const
    {
        return languages.filePath(QStringLiteral("Kerfora_%1.qm").arg(code));
    }
    // An empty file is enough for the menu, which goes by the names.
    void touch(const QString &name) const
    {
        QFile file(languages.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    bool buildPseudo(const QString &code, const QList<TestMessage> &messages) const
    {
        return testsupport::buildTranslation(languages.filePath(QStringLiteral("Kerfora_%1.ts").arg(code)),
                                             languageFile(code), code, messages);
    }
    QStringList menuTexts() const
    {
        QStringList texts;
        for (QAction *action : window->ui->menuLanguage->actions())
            texts << action->text();
        return texts;
    }
    QString checkedCode() const
    {
        for (QAction *action : window->ui->menuLanguage->actions()) {
            if (action->isChecked())
                return action->data().toString();
        }
        return QStringLiteral("<none>");
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir languages;
    std::unique_ptr<MainWindow> window;
};

TEST(MainWindowLanguage, LanguageOfALocaleNameIsTheTextBeforeItsLastUnderscore)
{
    struct Case
    {
        const char *name;
        const char *language;
    };
    const Case cases[] = {{"de_DE", "de"}, {"pt_BR", "pt"}, {"zh_Hant_TW", "zh_Hant"}, {"C", ""}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::languageOfLocaleName(QString::fromLatin1(c.name)), QString::fromLatin1(c.language));
    }
}

// The files' codes name the entries, sorted by file name; the system language is checked only
// when a code equals it exactly.
TEST_F(MainWindowLanguageTest, MenuListsTheFolderTranslationsAndChecksTheSystemLanguage)
{
    for (const char *name : {"Kerfora_pt-br.qm", "Kerfora_ga.qm", "Kerfora_de.qm", "Kerfora_es-es.qm",
                             "Kerfora_en.qm", "Kerfora_de.ts", "Other_fr.qm"})
        touch(QString::fromLatin1(name));
    struct Case
    {
        const char *systemLanguage;
        const char *checked;
    };
    const Case cases[] = {
        {"de", "de"},
        {"es", "<none>"}, // the table's Spanish is "es-es"
        {"", "<none>"},
        {"pt-br", "pt-br"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.systemLanguage);
        window->buildLanguageMenu(languages.path(), QString::fromLatin1(c.systemLanguage));
        EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("Deutsch (German)"), QStringLiteral("English"),
                                            QStringLiteral("Español (Spanish)"), QStringLiteral("Irish"),
                                            QStringLiteral("Português Brasileiro (Brazilian Portuguese)")}));
        EXPECT_EQ(window->languageActions.size(), 5);
        EXPECT_EQ(checkedCode(), QString::fromLatin1(c.checked));
    }
    // One entry at a time, and the preference's language checked by its code.
    window->checkActionByKey(QStringLiteral("ga"));
    EXPECT_EQ(checkedCode(), QStringLiteral("ga"));
    window->checkActionByKey(QStringLiteral("fr"));
    EXPECT_EQ(checkedCode(), QStringLiteral("ga"));
}

TEST_F(MainWindowLanguageTest, AnEmptyFolderLeavesTheMenuEmpty)
{
    window->buildLanguageMenu(languages.path(), QStringLiteral("en"));
    EXPECT_TRUE(window->ui->menuLanguage->actions().isEmpty());
    EXPECT_TRUE(window->languageActions.isEmpty());
}

// What a switch stores and what it sets again, from a language already in force.
TEST_F(MainWindowLanguageTest, SwitchStoresTheLanguageOnlyWhenItsFileLoadedOrItIsEnglish)
{
    if (testsupport::qtTool(QStringLiteral("lrelease")).isEmpty())
        GTEST_SKIP() << "lrelease is not installed (Debian qt6-l10n-tools)";
    ASSERT_TRUE(buildPseudo(QStringLiteral("xx"), {{"MainWindow", "Layer", "xx:Layer", "cut layer"}}));
    window->buildLanguageMenu(languages.path(), QString());
    // The user's own shortcut for New and a device whose job files are "FKF".
    ASSERT_TRUE(testsupport::writeBytes(scratch.folder() + QStringLiteral("/hotkeys.json"),
                                        R"({"action_New": "Ctrl+Alt+N"})"));
    testsupport::FakeProtocol driver;
    driver.jobFileType = QStringLiteral("FKF");
    appGlobals.protocol = &driver;

    struct Case
    {
        const char *code;
        const char *storedBefore;
        const char *storedAfter;
        bool translated;
    };
    const Case cases[] = {
        {"xx", "", "xx", true},
        {"xx", "kept", "kept", true}, // the current code: nothing at all
        {"qq", "kept", "kept", false}, // no file
        {"en", "kept", "en", false},   // no file either, but English is built in
        {"xx", "", "xx", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        appGlobals.prefs->Language = QString::fromLatin1(c.storedBefore);
        numberDecimalPoint = QLatin1Char('#');
        const bool current = window->languageCode == QLatin1String(c.code);
        window->setLanguage(QString::fromLatin1(c.code));
        QCoreApplication::processEvents();
        EXPECT_EQ(appGlobals.prefs->Language, QString::fromLatin1(c.storedAfter));
        EXPECT_EQ(window->languageCode, QString::fromLatin1(c.code));
        // The number format comes from the system locale, but not for the current code.
        EXPECT_EQ(numberDecimalPoint == QLatin1Char('#'), current);
        const QString layerTitle = window->ui->tvCutSettings->headerItem()->text(1);
        EXPECT_EQ(layerTitle, c.translated ? QStringLiteral("xx:Layer") : QStringLiteral("Layer"));
        if (current)
            continue;
        // The form's retranslation brought the default shortcut back; the user's is in force.
        EXPECT_EQ(window->ui->action_New->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+N")));
        EXPECT_EQ(window->ui->pbSaveToUFile->text(), QStringLiteral("Save FKF"));
        EXPECT_EQ(window->ui->actionSave_cut_file->text(), QStringLiteral("Save FKF"));
        EXPECT_EQ(window->ui->pbRunFile->text(), QStringLiteral("Run FKF"));
        EXPECT_EQ(window->ui->sbSpeed->locale(), QLocale::system());
    }
    window->setLanguage(QStringLiteral("en"));
    QCoreApplication::processEvents();
}

// The text options bar and the art library dock set their texts again with the window.
TEST_F(MainWindowLanguageTest, SwitchReachesTheTextBarAndTheArtLibrary)
{
    if (testsupport::qtTool(QStringLiteral("lrelease")).isEmpty())
        GTEST_SKIP() << "lrelease is not installed (Debian qt6-l10n-tools)";
    ASSERT_TRUE(buildPseudo(QStringLiteral("xx"), {{"QTextOptions", "Bold", "xx:Bold", ""},
                                                   {"QTextOptions", "Left", "xx:Left", ""},
                                                   {"ArtBrowser", "Art Library", "xx:Art Library", ""},
                                                   {"ArtBrowser", "Unload", "xx:Unload", ""}}));
    ASSERT_NE(window->textOptions, nullptr);
    ASSERT_NE(window->artBrowserDock, nullptr);
    window->buildLanguageMenu(languages.path(), QString());
    struct Case
    {
        const char *code;
        const char *prefix;
    };
    for (const Case &c : {Case{"xx", "xx:"}, Case{"en", ""}}) {
        SCOPED_TRACE(c.code);
        window->setLanguage(QString::fromLatin1(c.code));
        QCoreApplication::processEvents();
        const QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(window->textOptions->form().cbBold->text(), prefix + QStringLiteral("Bold"));
        EXPECT_EQ(window->textOptions->form().cbHAlign->itemText(0), prefix + QStringLiteral("Left"));
        EXPECT_EQ(window->artBrowserDock->windowTitle(), prefix + QStringLiteral("Art Library"));
        EXPECT_EQ(window->artBrowserDock->form()->pbUnloadLibrary->text(), prefix + QStringLiteral("Unload"));
    }
}

// Qt's own texts follow the language through Qt's translations (Debian qt6-translations-l10n).
TEST_F(MainWindowLanguageTest, QtStandardButtonsFollowTheLanguage)
{
    if (testsupport::qtTool(QStringLiteral("lrelease")).isEmpty())
        GTEST_SKIP() << "lrelease is not installed (Debian qt6-l10n-tools)";
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_de.qm")))
        GTEST_SKIP() << "qt_de.qm is not installed (Debian qt6-translations-l10n)";
    ASSERT_TRUE(buildPseudo(QStringLiteral("de"), {{"MainWindow", "Layer", "Ebene", "cut layer"}}));
    window->buildLanguageMenu(languages.path(), QString());
    window->setLanguage(QStringLiteral("de"));
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    }
    window->setLanguage(QStringLiteral("en"));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
}

} // namespace

// lupdate over the program's sources files every text under the context it is looked up in:
// it finds no call it cannot attribute and no class whose tr it would guess.
TEST(TranslationCatalogue, ExtractionAttributesEveryText)
{
    const QString lupdate = testsupport::qtTool(QStringLiteral("lupdate"));
    if (lupdate.isEmpty())
        GTEST_SKIP() << "lupdate is not installed (Debian qt6-l10n-tools)";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(lupdate, {QStringLiteral("-recursive"), QStringLiteral("-extensions"), QStringLiteral("cpp,h"),
                        QStringLiteral(KF_TEST_DATA_DIR "/../../CoreGui"), QStringLiteral("-ts"),
                        out.filePath(QStringLiteral("all.ts"))});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0);
    const QString report = QString::fromLocal8Bit(run.readAll());
    EXPECT_FALSE(report.contains(QStringLiteral("cannot be called without context"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("lacks Q_OBJECT"))) << report.toStdString();
    // The forms' texts are filed under their windows' contexts, which is where they are looked up.
    QFile catalogue(out.filePath(QStringLiteral("all.ts")));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    const QByteArray ts = catalogue.readAll();
    EXPECT_FALSE(ts.contains("<name>Ui_"));
    EXPECT_TRUE(ts.contains("<name>DeviceSettingsDialog</name>"));
    EXPECT_TRUE(ts.contains("<name>MoveLaserWidget</name>"));
}
