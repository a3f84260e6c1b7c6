// The hotkey editor as the user reaches it, from File > Preferences > Edit Hotkeys on the shown
// main window, driven with key chords: the modifier and conflict rules, Clear, search, Reset
// All, import, Cancel and OK, and a settings folder that takes no file. A screenshot is kept.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/dialogs/HotKeyEditor.h"

#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "support/ModalWatch.h"
#include "support/Oracle.h"
#include "support/ReadOnlyFolder.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/Ui_HotKeyEditor.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/QKeySequenceEditCustom.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using testsupport::ScriptedMessageBoxes;

namespace {

// Set for the copy of the test program that runs under xvfb-run; its presence alone counts, not
// its value. The run test at the end passes it on, and SetUp looks for it.
const char *const kChildVariable = "KF_HOTKEY_EDITOR_XVFB_CHILD";
// The entry ends its editing a second after the last key; this is the wait for that.
constexpr int kEditingWaitMs = 4000;
const QString kTarget = QStringLiteral("actionZoom_to_Page");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

HotkeyRegistry &registry()
{
    return HotkeyRegistry::instance();
}

QAction *action(const QString &name)
{
    return registry().actionByName(name);
}

// The editor shows shortcuts in this platform form, in the command rows and in its messages, while
// the hotkey files use names such as "Ctrl+Alt+8".
QString native(const QKeySequence &s)
{
    return s.toString(QKeySequence::NativeText);
}

// The object names of the rows the command list shows.
QSet<QString> listedNames(QTreeWidget *list)
{
    // Column 0 keeps the command's object name under Qt::UserRole. As a set the result ignores row
    // order, so it can be compared with namesOf().
    QSet<QString> names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names.insert(list->topLevelItem(i)->data(0, Qt::UserRole).toString());
    return names;
}

QSet<QString> namesOf(const QList<QAction *> &actions)
{
    QSet<QString> names;
    for (QAction *a : actions)
        names.insert(a->objectName());
    return names;
}

// One key press. Several in a list, such as Ctrl+A and then F5, are typed in turn and make one
// sequence.
struct Chord
{
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

// Runs only in the process started under xvfb-run. A test hands its steps to withEditor(), which
// opens the modal dialog and returns once it is closed; inside, choose() picks a command and
// type() enters chords for it. Accepted shortcuts take effect at once, so they can be checked
// while the dialog is open or afterwards.
class HotKeyEditorXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, so no window is made in a run outside the child process.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (HotKeyEditorXvfbRun)";
        showWindow();
    }

    // Opens the editor from its menu entry and runs body on it; the editor is cancelled after
    // unless body closed it.
    void withEditor(const std::function<void(HotKeyEditor &)> &body)
    {
        bool ran = false;
        // The watch is set before the menu entry is used, because the call that opens the dialog
        // stays in its modal loop; body has to be run from inside that loop.
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *editor = qobject_cast<HotKeyEditor *>(modal);
            ran = true;
            if (!editor) {
                ADD_FAILURE() << "another modal window opened: " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            editor->activateWindow();
            // Typed keys and focus checks need the active window, so body is left out when the
            // editor does not get there.
            if (!QTest::qWaitForWindowActive(editor, kShownMs))
                ADD_FAILURE() << "the editor never became active";
            else
                body(*editor);
            // Reached also when body returned early after a failed assertion, so the modal loop
            // ends in that case too. A body that pressed OK or Cancel has already hidden the
            // editor, and it is not rejected again.
            if (editor->isVisible())
                editor->reject();
        });
        testsupport::ViewClicks::runFromSubmenu(window->menuBar(), window->ui->menu_File, window->ui->menuFilePrefs,
                                                window->ui->actionEdit_Hotkeys);
        EXPECT_TRUE(ran) << "Edit Hotkeys opened no dialog";
    }

    // Shows the command of name alone through the search field and selects its row.
    static void choose(HotKeyEditor &editor, const QString &name)
    {
        // A failed ASSERT leaves only this function, so callers ask HasFatalFailure() before they
        // type; otherwise the chords could go to a command selected before.
        Ui_HotKeyEditor *ui = editor.form();
        ui->leSearch->setFocus();
        ui->leSearch->selectAll();
        QTest::keyClicks(ui->leSearch, name);
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < ui->twCommands->topLevelItemCount(); ++i) {
            // The search may list several commands for one text, so the row is taken by its exact
            // object name.
            if (ui->twCommands->topLevelItem(i)->data(0, Qt::UserRole).toString() == name)
                row = ui->twCommands->topLevelItem(i);
        }
        ASSERT_NE(row, nullptr) << name.toStdString() << " is not listed";
        const QRect place = ui->twCommands->visualItemRect(row);
        QTest::mouseClick(ui->twCommands->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        ASSERT_EQ(editor.selected(), action(name));
        ASSERT_TRUE(ui->ksEditKey->isEnabled());
    }

    // Types the chords into the shortcut entry and waits for it to finish the editing.
    static void type(HotKeyEditor &editor, const QList<Chord> &chords)
    {
        QKeySequenceEditCustom *entry = editor.form()->ksEditKey;
        entry->setFocus();
        // The focus may sit on a child of the entry instead of the entry itself, and either will
        // do.
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus() || entry->isAncestorOf(QApplication::focusWidget()); },
                                    kShownMs));
        EXPECT_TRUE(entry->showsActive());
        // The spy is connected before the first key, so that the end of editing cannot be missed.
        // All chords are sent without a pause, since the entry closes the sequence a second after
        // the last key.
        QSignalSpy finished(entry, &QKeySequenceEdit::editingFinished);
        for (const Chord &c : chords)
            QTest::keyClick(entry, c.key, c.mods);
        ASSERT_TRUE(finished.wait(kEditingWaitMs)) << "the entry never finished editing";
    }

    static QTreeWidgetItem *selectedRow(HotKeyEditor &editor)
    {
        const QList<QTreeWidgetItem *> rows = editor.form()->twCommands->selectedItems();
        // Null for no row as well as for several: callers mean the one chosen command.
        return rows.size() == 1 ? rows.first() : nullptr;
    }
};

} // namespace

TEST_F(HotKeyEditorXvfb, TheModifierRuleRefusesBareCharacterKeysAndLaterBareChords)
{
    struct Case
    {
        const char *what;
        QList<Chord> chords;
        bool accepted;
        QKeySequence expected; // what the command holds after an accepted entry
    };
    // Shift alone does not count as a modifier, so Shift+A is refused like A, while Alt+Shift+X
    // passes for its Alt. Of the function keys tried bare, F5 is accepted and F1 is not.
    const QList<Case> cases = {
        {"A", {{Qt::Key_A, Qt::NoModifier}}, false, {}},
        {"Shift+A", {{Qt::Key_A, Qt::ShiftModifier}}, false, {}},
        {"1", {{Qt::Key_1, Qt::NoModifier}}, false, {}},
        {"F1", {{Qt::Key_F1, Qt::NoModifier}}, false, {}},
        {"F5", {{Qt::Key_F5, Qt::NoModifier}}, true, QKeySequence(Qt::Key_F5)},
        {"Volume Up", {{Qt::Key_VolumeUp, Qt::NoModifier}}, true, QKeySequence(Qt::Key_VolumeUp)},
        {"Ctrl+Q", {{Qt::Key_Q, Qt::ControlModifier}}, true, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Alt+Shift+X", {{Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier}}, true,
         QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_X)},
        // " F5" after the comma keeps its blank and is no key allowed alone.
        {"Ctrl+A, F5", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_F5, Qt::NoModifier}}, false, {}},
    };
    // The accepted keys must be free for the rule to be what decides.
    for (const Case &c : cases) {
        if (c.accepted) {
            if (QAction *holder = registry().actionByShortcut(c.expected))
                registry().setShortcut(holder, QKeySequence());
        }
    }
    withEditor([&](HotKeyEditor &editor) {
        Ui_HotKeyEditor *ui = editor.form();
        choose(editor, kTarget);
        if (::testing::Test::HasFatalFailure())
            return;
        testsupport::keepWidgetShot(&editor, "hotkey_editor.png");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const QKeySequence before = action(kTarget)->shortcut();
            // Cleared by hand, so the text checked below cannot stem from an earlier case.
            ui->lblStatus->clear();
            type(editor, c.chords);
            if (::testing::Test::HasFatalFailure())
                return;
            if (c.accepted) {
                EXPECT_EQ(action(kTarget)->shortcut(), c.expected);
                ASSERT_NE(selectedRow(editor), nullptr);
                EXPECT_EQ(selectedRow(editor)->text(1), native(c.expected));
                EXPECT_EQ(ui->lblStatus->text(), QString());
            } else {
                EXPECT_EQ(action(kTarget)->shortcut(), before);
                EXPECT_TRUE(ui->lblStatus->text().endsWith(QStringLiteral(" uses an un-modified character key")))
                    << ui->lblStatus->text().toStdString();
                EXPECT_TRUE(ui->ksEditKey->keySequence().isEmpty());
            }
        }
        // The entry shows the theme's idle style once the focus leaves it, and leaving the
        // emptied entry assigns nothing: the last accepted shortcut stays.
        ui->leSearch->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ui->ksEditKey->showsActive(); }, kShownMs));
        // The last case but one, number eight of nine, is the last accepted one: Alt+Shift+X. The
        // index has to follow if cases are added at the end.
        EXPECT_EQ(action(kTarget)->shortcut(), cases[cases.size() - 2].expected);
        EXPECT_TRUE(ui->lblStatus->text().endsWith(QStringLiteral(" uses an un-modified character key")));
    });
}

TEST_F(HotKeyEditorXvfb, AShortcutAlreadyHeldIsRefusedNamingItsHolderEvenTheCommandItself)
{
    const QKeySequence save(Qt::CTRL | Qt::Key_S);
    QAction *holder = registry().actionByShortcut(save);
    ASSERT_NE(holder, nullptr);
    const QString holderName = holder->objectName();
    const QString expected = native(save) + QStringLiteral(" is already used by ") + registry().actionDisplayName(holder);
    // In the second round the chosen command already holds Ctrl+S. Entering it again is refused
    // with the same message, naming the command itself, and the shortcut stays.
    for (const QString &chosen : {kTarget, holderName}) {
        SCOPED_TRACE(chosen.toStdString());
        const QKeySequence before = action(chosen)->shortcut();
        withEditor([&](HotKeyEditor &editor) {
            choose(editor, chosen);
            if (::testing::Test::HasFatalFailure())
                return;
            type(editor, {{Qt::Key_S, Qt::ControlModifier}});
            EXPECT_EQ(editor.form()->lblStatus->text(), expected);
            EXPECT_TRUE(editor.form()->ksEditKey->keySequence().isEmpty());
        });
        EXPECT_EQ(action(chosen)->shortcut(), before);
        EXPECT_EQ(registry().actionByShortcut(save), holder);
    }
}

TEST_F(HotKeyEditorXvfb, ClearAndSearchAcrossCategories)
{
    QAction *target = action(kTarget);
    // With an empty shortcut to begin with, Clear would have nothing to show.
    ASSERT_FALSE(target->shortcut().isEmpty());
    withEditor([&](HotKeyEditor &editor) {
        Ui_HotKeyEditor *ui = editor.form();
        choose(editor, kTarget);
        if (::testing::Test::HasFatalFailure())
            return;
        QTest::mouseClick(ui->pbClear, Qt::LeftButton);
        EXPECT_TRUE(target->shortcut().isEmpty());
        ASSERT_NE(selectedRow(editor), nullptr);
        EXPECT_EQ(selectedRow(editor)->text(1), QString());

        // "Zoom" names commands of several menus and tool bars: all of them are listed.
        ui->leSearch->selectAll();
        QTest::keyClicks(ui->leSearch, QStringLiteral("Zoom"));
        const QSet<QString> found = namesOf(registry().findActions(QStringLiteral("Zoom")));
        EXPECT_EQ(listedNames(ui->twCommands), found);
        QSet<QString> categories;
        for (const auto &[key, category] : registry().categories()) {
            for (QAction *a : std::as_const(category->actions))
                if (found.contains(a->objectName()))
                    categories.insert(key);
        }
        // Two or more categories among the results prove that the search does not stop at the
        // current one; a category is counted as soon as one of its actions is found.
        EXPECT_GE(categories.size(), 2);
        for (int i = 0; i < ui->twCommands->topLevelItemCount(); ++i) {
            if (ui->twCommands->topLevelItem(i)->data(0, Qt::UserRole).toString() == kTarget)
                EXPECT_EQ(ui->twCommands->topLevelItem(i)->text(1), QString());
        }

        // Another category while searching changes nothing.
        ASSERT_GE(ui->lwCategories->count(), 2);
        // Picks a row that is not current: 1 when row 0 is, otherwise 0. That takes at least two
        // categories, hence the assertion above.
        const int other = ui->lwCategories->currentRow() == 0 ? 1 : 0;
        QTest::mouseClick(ui->lwCategories->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ui->lwCategories->visualItemRect(ui->lwCategories->item(other)).center());
        EXPECT_EQ(ui->lwCategories->currentRow(), other);
        EXPECT_EQ(listedNames(ui->twCommands), found);

        // Emptied, the field gives the current category back.
        ui->leSearch->selectAll();
        QTest::keyClick(ui->leSearch, Qt::Key_Backspace);
        // The list goes back to the category clicked during the search, not to the one that was
        // current before it.
        const QString key = ui->lwCategories->item(other)->data(Qt::UserRole).toString();
        const auto &category = registry().categories().at(key);
        EXPECT_EQ(listedNames(ui->twCommands), namesOf(category->actions.values()));
    });
}

TEST_F(HotKeyEditorXvfb, ResetAllAsksAndOnlyYesPutsTheDefaultsBack)
{
    QAction *target = action(kTarget);
    const QKeySequence initial = target->shortcut();
    const QKeySequence changed(Qt::CTRL | Qt::ALT | Qt::Key_7);
    // Changed through the registry before the editor is opened, so that both answers have a
    // visible effect to keep or undo.
    registry().setShortcut(target, changed);
    const ScriptedMessageBoxes::Shown question{
        QStringLiteral("warning"), QStringLiteral("Are you sure?"),
        QStringLiteral("This will reset all shortcut keys back to their original values.\nAre you sure?"),
        {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("No")};
    withEditor([&](HotKeyEditor &editor) {
        Ui_HotKeyEditor *ui = editor.form();
        boxes.yesNoAnswers = {false};
        QTest::mouseClick(ui->pbResetAll, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.last(), question);
        EXPECT_EQ(target->shortcut(), changed);

        // The last category is made current so that the return to row 0 after the reset can be
        // seen.
        ui->lwCategories->setCurrentRow(ui->lwCategories->count() - 1);
        boxes.yesNoAnswers = {true};
        QTest::mouseClick(ui->pbResetAll, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 2);
        EXPECT_EQ(target->shortcut(), initial);
        EXPECT_EQ(ui->lwCategories->currentRow(), 0);
        const QString first = ui->lwCategories->item(0)->data(Qt::UserRole).toString();
        EXPECT_EQ(listedNames(ui->twCommands), namesOf(registry().categories().at(first)->actions.values()));
    });
}

TEST_F(HotKeyEditorXvfb, AnImportNamingAMissingCommandAppliesTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.kfhk"));
    ASSERT_TRUE(testsupport::writeBytes(
        path, R"({"actionNo_Such_Command": "Ctrl+Alt+1", "actionZoom_to_Page": "Ctrl+Alt+8"})"));
    boxes.fileAnswers = {{path}};
    withEditor([&](HotKeyEditor &editor) {
        QTest::mouseClick(editor.form()->pbImport, Qt::LeftButton);
    });
    // withEditor() has cancelled the editor by now, and the imported shortcut is in effect all the
    // same. The unknown name in the file did not stop the import.
    EXPECT_EQ(action(kTarget)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_8));
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests.first(),
              (ScriptedMessageBoxes::FileRequest{QStringLiteral("Import Hotkeys"),
                                                 QStringLiteral("Kerfora Hotkey file (*.kfhk)"), documentsFolder(),
                                                 MessageBoxes::OpenOneFile, QString(), QString()}));
}

TEST_F(HotKeyEditorXvfb, CancelKeepsTheNewShortcutWorkingAndWritesNoFile)
{
    const QKeySequence chosen(Qt::CTRL | Qt::ALT | Qt::Key_9);
    // The chord has to be free, or the conflict rule would refuse it and there would be nothing
    // for Cancel to keep.
    ASSERT_EQ(registry().actionByShortcut(chosen), nullptr);
    withEditor([&](HotKeyEditor &editor) {
        choose(editor, kTarget);
        if (::testing::Test::HasFatalFailure())
            return;
        type(editor, {{Qt::Key_9, Qt::ControlModifier | Qt::AltModifier}});
        QTest::mouseClick(editor.form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    });
    // Cancel only leaves out the writing; the shortcut assigned while typing stays in the
    // registry, which the key press on the view then confirms.
    EXPECT_FALSE(QFile::exists(MainWindow::hotkeysFilePath()));
    QSignalSpy triggered(action(kTarget), &QAction::triggered);
    keyOnView(Qt::Key_9, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(HotKeyEditorXvfb, OkWritesTheRegistryBytesThatPythonReadsAsTheSameMap)
{
    withEditor([&](HotKeyEditor &editor) {
        choose(editor, kTarget);
        if (::testing::Test::HasFatalFailure())
            return;
        type(editor, {{Qt::Key_5, Qt::ControlModifier | Qt::AltModifier}});
        // One command gets a new shortcut and another loses its own, so that the file has both
        // kinds of entry.
        choose(editor, QStringLiteral("actionSave_As"));
        if (::testing::Test::HasFatalFailure())
            return;
        QTest::mouseClick(editor.form()->pbClear, Qt::LeftButton);
        QTest::mouseClick(editor.form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    const QByteArray written = testsupport::readBytes(MainWindow::hotkeysFilePath());
    EXPECT_EQ(written, registry().toJson());
    // The script reads one line from standard input as the path, hence the newline after it, and
    // prints the parsed map again as JSON.
    const testsupport::ToolResult read = testsupport::runPython(
        "import json, sys\nprint(json.dumps(json.load(open(sys.stdin.readline().strip()))))\n",
        MainWindow::hotkeysFilePath().toUtf8() + "\n");
    ASSERT_TRUE(read.started);
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // Only the two commands changed here are expected in the file. The cleared one is kept as an
    // empty string, not left out.
    const QJsonObject expected{{kTarget, QStringLiteral("Ctrl+Alt+5")}, {QStringLiteral("actionSave_As"), QString()}};
    EXPECT_EQ(QJsonDocument::fromJson(read.out).object(), expected) << read.out.toStdString();
}

// A file that cannot be written is said, on OK and on Export; the shortcuts stay in effect.
TEST_F(HotKeyEditorXvfb, AFolderThatTakesNoFileIsReportedOnOkAndOnExport)
{
    QTemporaryDir dir;
    testsupport::ReadOnlyFolder locked(dir);
    if (locked.path.isEmpty())
        GTEST_SKIP() << locked.why;
    const QString exported = locked.path + QStringLiteral("/mine.kfhk");
    const QString savedFolder = appGlobals.settingsFolder;
    // OK writes to the settings folder, so that is pointed at the locked one for a while. It is
    // put back before the assertions below, which could leave the test early.
    appGlobals.settingsFolder = locked.path;
    boxes.fileAnswers = {{exported}};
    const QKeySequence chosen(Qt::CTRL | Qt::ALT | Qt::Key_6);
    withEditor([&](HotKeyEditor &editor) {
        choose(editor, kTarget);
        if (::testing::Test::HasFatalFailure())
            return;
        type(editor, {{Qt::Key_6, Qt::ControlModifier | Qt::AltModifier}});
        QTest::mouseClick(editor.form()->pbExport, Qt::LeftButton);
        ASSERT_EQ(boxes.fileRequests.size(), 1);
        EXPECT_EQ(boxes.fileRequests.first().caption, QStringLiteral("Export Hotkeys"));
        EXPECT_EQ(boxes.fileRequests.first().mode, int(MessageBoxes::SaveFile));
        QTest::mouseClick(editor.form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Read while the folder is still the locked one, as that path is expected in the message.
    const QString hotkeys = MainWindow::hotkeysFilePath();
    appGlobals.settingsFolder = savedFolder;
    ASSERT_EQ(boxes.shown.size(), 2);
    // The messages come in the order of the clicks: Export first, with the chosen file, then OK,
    // with the hotkeys file.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes.shown[i].icon, QStringLiteral("critical"));
        EXPECT_TRUE(boxes.shown[i].text.contains(i == 0 ? exported : hotkeys)) << boxes.shown[i].text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(exported));
    EXPECT_EQ(action(kTarget)->shortcut(), chosen);
}

// Starts the program once more with kChildVariable set. In the first run the fixture's tests are
// skipped and this one stands for them; in the second this one would skip, so it cannot start
// itself again. The filter's dot keeps it out as well, since "HotKeyEditorXvfbRun" does not match
// "HotKeyEditorXvfb.*".
TEST(HotKeyEditorXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("HotKeyEditorXvfb.*"));
}
