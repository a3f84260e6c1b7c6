// The Help windows and the text editor on the shown main window, reached through its own menus,
// keys and clicks: Help and Notes, About and F1 over a spot without a page open the help dialog
// on their tabs; the licence agreement is shown by the first start only, again once its text
// changes, and a Decline ends the start with the warning; a double click on a text and the
// view's menu open the text editor, whose OK is one undo step and whose Cancel puts the text
// back; a developer build's Test QNumEntry opens the numeric entry. Screenshots are kept. The
// test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/LaserEvent.h"
#include "core/Version.h"
#include "document/CutLayerLists.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/undo/UndoStack.h"
#include "support/ModalWatch.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/EULAViewer.h"
#include "ui/dialogs/EditTextDialog.h"
#include "ui/dialogs/HelpDialog.h"
#include "ui/dialogs/NumericEntryDialog.h"
#include "ui/dialogs/SettingsDialog.h"
#include "ui/dialogs/Ui_SettingsDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontComboBox.h"
#include "ui/widgets/QTextOptions.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

const char *const kChildVariable = "KF_HELP_WINDOWS_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window with the start-up's device questions answered as "no machine for now", its
// agreement text chosen by the test and the end of a run counted.
class HelpWindowsWindow : public MainWindow
{
public:
    QString agreement = EULAViewer::agreementText();
    int endedRuns = 0;

protected:
    QString agreementText() const override { return agreement; }
    void runDevicesDialogFirstRun() override {}
    int runInitialDeviceDialog() override { return 1; }
    void endRunUnsaved() override { ++endedRuns; }
    void showUpdateCheckDialog(bool) override {}
};

class MainWindowHelpWindowsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowHelpWindowsXvfbRun)";
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<HelpWindowsWindow>(); }
    HelpWindowsWindow &helpWindow() { return static_cast<HelpWindowsWindow &>(*window); }

    // The startup checks of this window, answering the agreement with accept when it shows;
    // whether it showed.
    bool startAnswering(bool accept, const char *shot = nullptr)
    {
        bool shown = false;
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *viewer = qobject_cast<EULAViewer *>(modal);
            if (!viewer) {
                ADD_FAILURE() << "another modal window opened: " << modal->metaObject()->className();
                modal->close();
                return;
            }
            shown = true;
            EXPECT_EQ(viewer->parent(), window.get());
            EXPECT_EQ(viewer->textView->toPlainText(), helpWindow().agreement);
            if (shot) {
                QTest::qWait(100);
                testsupport::keepWidgetShot(viewer, shot);
            }
            QTest::mouseClick(accept ? viewer->acceptButton : viewer->declineButton, Qt::LeftButton);
        });
        window->runStartupChecks();
        return shown;
    }

    // A text at `at`, the only shape, selected by a click on it in the view.
    TextShape *addSelectedText(const QString &text, Point2 at)
    {
        // Made as the text tool makes one: the text options' font and height.
        TextShape *t = window->textOptions->createTextShape();
        t->setText(text);
        t->cutSetting = cutSettingAt(0, false);
        t->setTransform(Matrix2x3::fromTranslation(at));
        appGlobals.document->addShape(t, true);
        clicks->showScene(Point2(at.x + 10, at.y), 80);
        clicks->select({t}, Point2(at.x + 30, at.y + 30));
        EXPECT_EQ(selected(), QList<Shape *>{t});
        return t;
    }

    EditTextDialog *openEditor()
    {
        EditTextDialog *editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (editor = qobject_cast<EditTextDialog *>(window->currentToolDialog())) != nullptr; }, kShownMs))
            << "no text editor opened";
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor, kShownMs));
        }
        return editor;
    }
};

} // namespace

TEST_F(MainWindowHelpWindowsXvfb, HelpAboutAndF1OpenHelpAndNotesOnTheirTabs)
{
    struct Row
    {
        QAction *Ui_MainWindow::*entry;
        int tab;
        const char *shot;
    };
    // A run that could not read preferences of its own (a first start) opens on the notes.
    const int helpTab = window->preferencesLoadFailed() ? HelpDialog::kNotesTab : HelpDialog::kOpeningTab;
    const Row rows[] = {
        {&Ui_MainWindow::actionHelp_and_Notes, helpTab, "help_and_notes.png"},
        {&Ui_MainWindow::actionAbout_Kerfora, HelpDialog::kAboutTab, "help_about.png"},
    };
    for (const Row &row : rows) {
        QAction *entry = window->ui->*row.entry;
        SCOPED_TRACE(entry->objectName().toStdString());
        int seenTab = -1;
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<HelpDialog *>(modal);
            if (!dialog) {
                ADD_FAILURE() << "another modal window opened: " << modal->metaObject()->className();
                modal->close();
                return;
            }
            EXPECT_EQ(dialog->parent(), window.get());
            EXPECT_EQ(dialog->tabWidget->count(), 3);
            seenTab = dialog->tabWidget->currentIndex();
            QTest::qWait(100);
            testsupport::keepWidgetShot(dialog, row.shot);
            dialog->reject();
        });
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp, entry);
        EXPECT_EQ(seenTab, row.tab);
    }

    // What About tells: the version, and the libraries with their licences.
    HelpDialog about(window.get());
    about.showAboutTab();
    const QString aboutText = about.aboutText->toPlainText();
    EXPECT_TRUE(aboutText.contains(VersionInfo::current().text)) << aboutText.toStdString();
    EXPECT_TRUE(aboutText.contains(QStringLiteral("OpenCV"))) << aboutText.toStdString();
    EXPECT_TRUE(aboutText.contains(QStringLiteral("GNU LGPL 3"))) << aboutText.toStdString();

    // F1 over the design view with the selection tool: no page matches, so Help and Notes.
    bool opened = false;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        opened = qobject_cast<HelpDialog *>(modal) != nullptr;
        modal->close();
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QPoint target = view->mapToGlobal(view->rect().center());
    QCursor::setPos(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == target; }, kShownMs));
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, kShownMs)) << "F1 opened no Help and Notes";
}

// The notes name entries the window has, by the names it shows them under; About names every
// library that `ldd` finds the galvo SDK library beside the program loading.
TEST_F(MainWindowHelpWindowsXvfb, TheNotesNameRealEntriesAndAboutNamesWhatTheGalvoSdkLoads)
{
    QString notes;
    QString about;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<HelpDialog *>(modal)) {
            notes = dialog->notesText->toPlainText();
            about = dialog->aboutText->toPlainText();
            dialog->showNotesTab();
            QTest::qWait(100);
            testsupport::keepWidgetShot(dialog, "help_notes.png");
        }
        modal->close();
    });
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp, window->ui->actionHelp_and_Notes);
    ASSERT_FALSE(notes.isEmpty());

    // As the menu shows it: without the mnemonic mark and the shortcut after the tab.
    const auto shown = [](const QString &text) {
        return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    };
    const QString help = shown(window->ui->menuHelp->title());
    SettingsDialog settings(window.get());
    const QString named[] = {
        help + QStringLiteral(" > ") + shown(window->ui->actionHelp_and_Notes->text()),
        help + QStringLiteral(" > ") + shown(window->ui->actionEnd_User_License_Agreement->text()),
        QLatin1Char('"') + shown(window->ui->actionEdit_Text->text()) + QLatin1Char('"'),
        QLatin1Char('"') + settings.form()->cbAlwaysTextDlg->text() + QLatin1Char('"'),
    };
    for (const QString &name : named)
        EXPECT_TRUE(notes.contains(name)) << name.toStdString() << " is not in the notes:\n" << notes.toStdString();

    // What ldd resolves for the library, each named in About's list for the SDK.
    const QString sdkHeading = QStringLiteral("The galvo SDK library shipped beside the program");
    ASSERT_TRUE(about.contains(sdkHeading)) << about.toStdString();
    const QString sdkPart = about.mid(about.indexOf(sdkHeading));
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(KF_GVC_LIBRARY)});
    ASSERT_TRUE(ldd.waitForFinished(kShownMs));
    ASSERT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
    // The system's own run-time and the SDK's own libraries are not credited.
    const QStringList notCredited = {"linux-vdso", "ld-linux", "libc.so", "libm.so", "libstdc++", "libgcc_s",
                                     "libasan", "libubsan", "libpthread", "libdl.so", "librt.so", "libexecutor",
                                     "libtransfer", "libparam", "libutils", "libTarvoCal"};
    const struct { const char *soname; const char *credit; } credits[] = {
        {"libmodbus", "libmodbus"}, {"libsqlite3", "SQLite"}, {"libodbc", "unixODBC"}, {"libcrypto", "OpenSSL"},
        {"liblzma", "XZ Utils"}, {"libudev", "libudev"}, {"libfreexl", "FreeXL"}, {"libpugixml", "pugixml"},
        {"libgsf", "libgsf"}, {"libglib-2.0", "GLib"}, {"libgobject-2.0", "GObject"}, {"libgio-2.0", "GIO"},
        {"libgmodule-2.0", "GModule"}, {"libxml2", "libxml2"}, {"libusb-1.0", "libusb"}, {"libzip", "libzip"},
        {"libicu", "ICU"}, {"libltdl", "libltdl"}, {"libz.so", "zlib"}, {"libbz2", "bzip2"}, {"libzstd", "zstd"},
        {"libffi", "libffi"}, {"libpcre2", "PCRE2"}, {"libmount", "libmount"}, {"libblkid", "libblkid"},
        {"libselinux", "libselinux"},
    };
    int credited = 0;
    const QStringList lines = QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString soname = line.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1);
        if (soname.isEmpty() || std::any_of(notCredited.cbegin(), notCredited.cend(),
                                            [&](const QString &n) { return soname.startsWith(n); }))
            continue;
        SCOPED_TRACE(soname.toStdString());
        ++credited;
        if (soname.startsWith(QLatin1String("libboost_"))) {
            const QString part = soname.mid(9).section(QLatin1Char('.'), 0, 0);
            EXPECT_TRUE(sdkPart.contains(QStringLiteral("Boost")));
            EXPECT_TRUE(sdkPart.contains(part, Qt::CaseInsensitive)) << "Boost part " << part.toStdString();
            continue;
        }
        const auto *credit = std::find_if(std::begin(credits), std::end(credits),
                                          [&](const auto &c) { return soname.startsWith(QLatin1String(c.soname)); });
        if (credit == std::end(credits)) {
            ADD_FAILURE() << "ldd shows a library this test does not know: " << line.toStdString();
            continue;
        }
        EXPECT_TRUE(sdkPart.contains(QLatin1String(credit->credit))) << credit->credit << " is not in About";
    }
    EXPECT_GE(credited, 20) << "ldd found fewer libraries than the SDK is built with";
}

TEST_F(MainWindowHelpWindowsXvfb, TheAgreementShowsOnTheFirstStartAndAgainOnlyWhenItsTextChanges)
{
    // Nothing beyond the agreement and the device questions: no update check later.
    appGlobals.prefs->AutoCheckForUpdates = false;
    ASSERT_FALSE(QFile::exists(EULAViewer::acceptedDigestPath()));
    EXPECT_TRUE(startAnswering(true, "eula_viewer.png")) << "the first start showed no agreement";
    EXPECT_TRUE(QFile::exists(EULAViewer::acceptedDigestPath()));
    EXPECT_FALSE(startAnswering(true)) << "the second start showed the agreement again";
    EXPECT_EQ(helpWindow().endedRuns, 0);

    // A new text of the agreement is asked for again; accepted, the next start is quiet again.
    helpWindow().agreement += QStringLiteral("\n7. A new clause.\n");
    EXPECT_TRUE(startAnswering(true)) << "a changed agreement was not shown";
    EXPECT_FALSE(startAnswering(true));

    // Help > End User License Agreement shows it whenever asked.
    bool fromMenu = false;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        fromMenu = qobject_cast<EULAViewer *>(modal) != nullptr;
        modal->close();
    });
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp,
                                         window->ui->actionEnd_User_License_Agreement);
    EXPECT_TRUE(fromMenu);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Declined at start-up: the warning, and the run ends.
    helpWindow().agreement += QStringLiteral("\n8. Another clause.\n");
    EXPECT_TRUE(startAnswering(false));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().icon, QStringLiteral("warning"));
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Kerfora EULA"));
    EXPECT_EQ(boxes.shown.first().text,
              QStringLiteral("In order to continue using Kerfora, you must accept the End User License Agreement. "
                             "Kerfora will now close."));
    EXPECT_EQ(helpWindow().endedRuns, 1);
}

TEST_F(MainWindowHelpWindowsXvfb, TheTextEditorChangesTheTextAsOneStepAndCancelPutsItBack)
{
    appGlobals.prefs->AlwaysTextDlg = true;
    TextShape *text = addSelectedText(QStringLiteral("Oak"), Point2(20, 40));
    appGlobals.undoStack.clear();

    // From the view's menu: typing changes the text live, Cancel puts it back and leaves no step.
    const QPoint onText = clicks->viewPoint(clicks->pickPoint(text));
    bool picked = false;
    auto watch = testsupport::onPopupMenu([&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("actionEdit_Text")) {
                picked = action->isEnabled();
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    QCursor::setPos(view->mapToGlobal(onText));
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, view->mapTo(window.get(), onText));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked; }, kShownMs)) << "the view's menu offered no Edit Text";
    EditTextDialog *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shape(), text);
    EXPECT_EQ(editor->textEdit->toPlainText(), QStringLiteral("Oak"));
    EXPECT_TRUE(editor->textOptions->isEnabled());
    editor->textEdit->setFocus();
    QTest::keyClicks(editor->textEdit, QStringLiteral("Ash"));
    EXPECT_EQ(text->text, QStringLiteral("Ash"));
    QTest::mouseClick(editor->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentToolDialog() == nullptr; }, kShownMs));
    EXPECT_EQ(text->text, QStringLiteral("Oak"));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());

    // A double click on the text; OK keeps the edit as one step that undo and redo replay.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, clicks->viewPoint(clicks->pickPoint(text)));
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shape(), text);
    editor->textEdit->setFocus();
    editor->textEdit->selectAll();
    QTest::keyClicks(editor->textEdit, QStringLiteral("Birch"));
    QTest::keyClick(editor->textEdit, Qt::Key_Return);
    QTest::keyClicks(editor->textEdit, QStringLiteral("Elm"));
    EXPECT_EQ(text->text, QStringLiteral("Birch\nElm"));
    QTest::qWait(100);
    testsupport::keepWidgetShot(editor, "edit_text_dialog.png");
    QTest::mouseClick(editor->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentToolDialog() == nullptr; }, kShownMs));
    EXPECT_EQ(text->text, QStringLiteral("Birch\nElm"));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Edit Text Shape")});

    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->text, QStringLiteral("Oak")) << "Ctrl+Z";
    keyOnView(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text->text, QStringLiteral("Birch\nElm")) << "Ctrl+Shift+Z";
}

// The text editor's font box shows the text's own font, as the text bar does for the selected
// text: the bar's own font (the one a new editor's box already holds) and another one.
TEST_F(MainWindowHelpWindowsXvfb, TheTextEditorsFontBoxShowsTheTextsOwnFont)
{
    appGlobals.prefs->AlwaysTextDlg = true;
    TextShape *text = addSelectedText(QStringLiteral("Oak"), Point2(20, 40));
    const auto fontBox = [](QWidget *options) {
        return options->findChild<QKFFontComboBox *>(QStringLiteral("fcFont"));
    };
    QKFFontComboBox *bar = fontBox(window->textOptions);
    ASSERT_NE(bar, nullptr);
    struct Row
    {
        const char *name;
        KFFont font;
    };
    // Another font of the system's list than the bar's.
    KFFont other;
    for (const KFFont &f : globalFontRegistry->fonts()) {
        if (!f.isShx() && f.name != text->font.name) {
            other = f;
            break;
        }
    }
    ASSERT_FALSE(other.name.isEmpty());
    const Row rows[] = {{"the bar's font", text->font}, {"another font", other}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        text->font = row.font;
        sendLaserEvent(LaserEventType::SelectionChanged);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, clicks->viewPoint(clicks->pickPoint(text)));
        EditTextDialog *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        QKFFontComboBox *box = fontBox(editor->textOptions);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), row.font.name);
        EXPECT_EQ(box->currentText(), bar->currentText());
        QTest::mouseClick(editor->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentToolDialog() == nullptr; }, kShownMs));
        EXPECT_EQ(text->font.name, row.font.name) << "Cancel keeps the font";
    }
}

TEST_F(MainWindowHelpWindowsXvfb, TestQNumEntryIsADeveloperEntryThatOpensTheNumericEntry)
{
    // The ordinary build offers none of the developers' entries.
    EXPECT_FALSE(window->ui->actionTest_QNumEntry->isVisible());
    EXPECT_FALSE(window->ui->actionDelete_Overlapping_Lines->isVisible());
    EXPECT_FALSE(window->ui->actionPathTree_Debug->isVisible());

    window->showDeveloperEntries(true);
    bool seen = false;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *entry = qobject_cast<NumericEntryDialog *>(modal);
        if (!entry) {
            ADD_FAILURE() << "another modal window opened: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        seen = true;
        EXPECT_EQ(entry->parent(), nullptr);
        QTest::qWait(100);
        testsupport::keepWidgetShot(entry, "numeric_entry_test.png");
        entry->reject();
    });
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp, window->ui->actionTest_QNumEntry);
    EXPECT_TRUE(seen);
}

TEST(MainWindowHelpWindowsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowHelpWindowsXvfb.*"));
}
