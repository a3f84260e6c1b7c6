// The hotkey registry as the main window fills it, offscreen: which of the form's actions it
// lists and under which menus, the defaults it keeps (Stop Laser's two chords among them), the
// shortcut look-ups and the search; and a save that cannot be completed leaving the previous
// file untouched.
#include "ui/mainwindow/HotkeyRegistry.h"

#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSet>
#include <QToolBar>

#include <sys/resource.h>

#include <csignal>
#include <memory>

namespace {

// Checks the registry at two scales. The fixture tests build a whole MainWindow, whose
// construction fills the process-wide instance, and compare it with form_fixture.json or with what
// the form's own actions report. The plain tests build small widget trees and a registry of their
// own. Saving under a file size limit is split in two: the parent test writes a good file, starts
// a child process on the same path through an environment variable, and judges the value the child
// reports back.
const char kSkippedBar[] = "tbArrangement";

// Members are destroyed in reverse order of declaration, so the window goes before the scratch
// preferences and home folders it was built over. Keep it declared last.
class HotkeyRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Built here rather than in the member's initialiser, so that both scratch folders are in
        // place and checked before the window is constructed. A failed assertion above ends the
        // set-up, and the test body does not run.
        window = std::make_unique<MainWindow>();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A file that
    // cannot be opened or parsed therefore gives an empty object, and callers need a minimum count
    // of their own to notice.
    static QJsonObject formFixture()
    {
        QFile file(QStringLiteral(KF_TEST_DATA_DIR "/mainwindow/form_fixture.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static HotkeyRegistry &registry() { return HotkeyRegistry::instance(); }
    // Searches the window's object tree, not the registry, so it also finds actions the registry
    // leaves out. The result is null for an unknown name.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QString::fromLatin1(name)); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

TEST_F(HotkeyRegistryTest, EveryActionOfAMenuOrBarIsListedButTheExcludedAndTheArrangeBarsOwn)
{
    const QJsonObject fixture = formFixture();
    // Where the catalogue puts each action: the bars and menus that hold it.
    QSet<QString> elsewhere;
    QSet<QString> onArrangeBar;
    // Entries without an "action" key are passed over. The target is a set, so an action held by
    // several menus counts once.
    const auto collect = [](const QJsonArray &entries, QSet<QString> &into) {
        for (const QJsonValue &e : entries)
            if (e.toObject().contains("action"))
                into.insert(e.toObject().value("action").toString());
    };
    for (const QJsonValue &bar : fixture.value("toolbars").toArray()) {
        const QJsonObject b = bar.toObject();
        // The arrange bar's actions are kept apart, not discarded: one that also stands in a menu
        // or another bar still lands in the other set and is expected to be registered.
        collect(b.value("entries").toArray(), b.value("name").toString() == kSkippedBar ? onArrangeBar : elsewhere);
    }
    for (const QJsonValue &menu : fixture.value("menus").toArray())
        collect(menu.toObject().value("entries").toArray(), elsewhere);
    // Guards against an empty fixture, with which the loop below would run no times and its final
    // count would compare 0 with 0 and pass.
    ASSERT_GT(elsewhere.size(), 200);

    int checked = 0;
    for (const QJsonValue &entry : fixture.value("actions").toArray()) {
        const QString name = entry.toObject().value("name").toString();
        QAction *a = window->findChild<QAction *>(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        const bool excluded = name == "actionView_Style" || name == "actionTest_Fire_Glowmark";
        // The window-wide machine commands stand on the window itself, outside every menu.
        const bool onWindow = window->actions().contains(a);
        // Exclusion by name wins over placement: the two excluded actions are expected to be
        // absent wherever they stand.
        const bool expected = !excluded && (elsewhere.contains(name) || onWindow);
        EXPECT_EQ(registry().registeredActions().contains(a), expected) << name.toStdString();
        // The action is known to be non-null here, so a null look-up result counts as "not
        // registered" and cannot pass for a match.
        EXPECT_EQ(registry().actionByName(name) == a, expected) << name.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, fixture.value("actionCount").toInt());
    for (const char *only : {"actionAlign_Vertically", "actionAlign_Horizontally", "actionDistribute_Vertically",
                             "actionDistribute_Horizontally"}) {
        SCOPED_TRACE(only);
        EXPECT_TRUE(onArrangeBar.contains(only));
        EXPECT_EQ(registry().actionByName(only), nullptr);
    }
    EXPECT_EQ(registry().categories().count(kSkippedBar), 0u);
}

TEST_F(HotkeyRegistryTest, AnActionInSeveralMenusStandsInEachCategoryAndIsSavedOnce)
{
    QAction *align = action("actionCamera_Calibrate_Alignment");
    ASSERT_NE(align, nullptr);
    QStringList holders;
    // The action maps are keyed by object name, and value() gives null for a missing key, so
    // categories without the action drop out. The names are then compared as an ordered list,
    // which makes the iteration order of the categories part of the expectation.
    for (const auto &[name, category] : registry().categories())
        if (category->actions.value(align->objectName()) == align)
            holders << name;
    EXPECT_EQ(holders, (QStringList{"menuGlowmark2", "menuGlowmark_Pro", "menuLaser_Tools"}));
    // Submenus count under the menu the menu bar shows, and each category knows its widget.
    const auto &laserTools = registry().categories().at("menuLaser_Tools");
    EXPECT_EQ(laserTools->widget, window->ui->menuLaser_Tools);
    EXPECT_EQ(registry().categories().count("menuPrint_and_Cut"), 0u);
    EXPECT_EQ(registry().categories().at("tbTools")->widget, window->ui->tbTools);
    EXPECT_EQ(registry().categories().at("")->widget, nullptr);

    registry().setShortcut(align, QKeySequence("Ctrl+Alt+F7"));
    const QByteArray json = registry().toJson();
    // The quotes are part of the searched text, so a longer name that merely contains this one
    // would not be counted. Writing the file category by category would give 3 here, one for each
    // holder.
    EXPECT_EQ(json.count("\"actionCamera_Calibrate_Alignment\""), 1) << json.toStdString();
}

TEST_F(HotkeyRegistryTest, WithoutAFileEveryActionKeepsTheFormsShortcutAndItsDefault)
{
    const QJsonObject fixture = formFixture();
    int compared = 0;
    for (const QJsonValue &entry : fixture.value("shortcuts").toArray()) {
        const QString name = entry.toObject().value("action").toString();
        QAction *a = registry().actionByName(name);
        if (!a)
            continue; // not registered: the excluded and the arrangement bar's own
        SCOPED_TRACE(name.toStdString());
        const QKeySequence form(entry.toObject().value("shortcut").toString());
        EXPECT_EQ(a->shortcut(), form);
        EXPECT_EQ(registry().defaultShortcut(a), form);
        // Holding for each entry compared, this also shows that no two of those registered actions
        // share a form shortcut; one of the pair would fail the look-up.
        EXPECT_EQ(registry().actionByShortcut(form), a);
        ++compared;
    }
    // Because unregistered names are skipped above, a registry that was never filled would compare
    // nothing. The minimum turns that into a failure.
    EXPECT_GT(compared, 80);
    // Shortcuts equal to their defaults are not written, so an untouched registry gives an empty
    // object. Both the indented and the compact spelling are accepted.
    EXPECT_TRUE(registry().toJson().trimmed() == "{\n}" || registry().toJson().trimmed() == "{}")
        << registry().toJson().toStdString();
}

TEST_F(HotkeyRegistryTest, StopLaserKeepsTwoDefaultChordsButStoresOnlyTheFirst)
{
    QAction *stop = action("actionStop_Laser");
    ASSERT_NE(stop, nullptr);
    const QList<QKeySequence> form = stop->shortcuts();
    ASSERT_EQ(form.size(), 2);
    EXPECT_EQ(registry().defaultShortcut(stop), form[0]);
    EXPECT_EQ(registry().actionByShortcut(form[1]), stop) << "the second chord is taken as well";

    // The user's own key replaces both, and frees both for other actions.
    registry().setShortcut(stop, QKeySequence("Ctrl+Alt+F8"));
    EXPECT_EQ(stop->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Alt+F8")}));
    EXPECT_EQ(registry().actionByShortcut(form[0]), nullptr);
    EXPECT_EQ(registry().actionByShortcut(form[1]), nullptr);
    const QJsonObject saved = QJsonDocument::fromJson(registry().toJson()).object();
    // Whole objects are compared, so the entry must be the single one: no second chord, and no
    // other action written along with it.
    EXPECT_EQ(saved, (QJsonObject{{"actionStop_Laser", "Ctrl+Alt+F8"}}));

    registry().resetToDefaults();
    // The default look-up gives just the first chord, yet both must return, so a reset that merely
    // applied defaultShortcut() would fail here.
    EXPECT_EQ(stop->shortcuts(), form);
    EXPECT_EQ(registry().actionByShortcut(form[1]), stop);
    EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+Alt+F8")), nullptr);
}

TEST_F(HotkeyRegistryTest, ShortcutLookUpsFollowEveryChange)
{
    QAction *undo = action("actionUndo");
    const QKeySequence ctrlZ("Ctrl+Z");
    ASSERT_EQ(registry().actionByShortcut(ctrlZ), undo);
    // An empty sequence names nothing, though many actions have no shortcut.
    ASSERT_NE(registry().actionByName("actionNew_Window"), nullptr);
    // Shows that a registered action with an empty shortcut exists, so the null result below is a
    // refusal to match and not the lack of a candidate.
    ASSERT_TRUE(registry().actionByName("actionNew_Window")->shortcut().isEmpty());
    EXPECT_EQ(registry().actionByShortcut(QKeySequence()), nullptr);

    registry().setShortcut(undo, QKeySequence("Ctrl+Alt+U"));
    EXPECT_EQ(registry().actionByShortcut(ctrlZ), nullptr);
    EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+Alt+U")), undo);
    EXPECT_EQ(registry().defaultShortcut(undo), ctrlZ) << "a change never moves the default";
    registry().setShortcut(undo, QKeySequence());
    EXPECT_TRUE(undo->shortcuts().isEmpty());
    EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+Alt+U")), nullptr);
    // A null action must be ignored. Ctrl+Z is free at this point, because undo was just cleared,
    // so the look-up below would show it if the chord had been taken.
    registry().setShortcut(nullptr, ctrlZ);
    EXPECT_EQ(registry().actionByShortcut(ctrlZ), nullptr);

    registry().resetToDefaults();
    EXPECT_EQ(undo->shortcut(), ctrlZ);
    EXPECT_EQ(registry().actionByShortcut(ctrlZ), undo);
}

TEST_F(HotkeyRegistryTest, SearchMatchesTextAsStoredOrTheObjectNameIgnoringCase)
{
    struct Case {
        const char *text;
        QStringList found;    // must be among the results
        QStringList notFound; // must not be
    };
    // Each spelling isolates one source of a match. "save &as" can match only the text, as the
    // object name has no ampersand; "save_as" can match only the name actionSave_As, and
    // action_Save does not contain it.
    const Case cases[] = {
        {"save", {"action_Save", "actionSave_As"}, {}},
        {"SAVE", {"action_Save", "actionSave_As"}, {}},
        // "Save &As" keeps its mark and the name has an underscore: neither holds the blank.
        {"save as", {}, {"action_Save", "actionSave_As"}},
        {"save &as", {"actionSave_As"}, {}},
        {"save_as", {"actionSave_As"}, {"action_Save"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList names;
        for (QAction *a : registry().findActions(QString::fromLatin1(c.text)))
            names << a->objectName();
        // Results are checked by membership, so other actions that also match the search may
        // appear without failing the test.
        for (const QString &n : c.found)
            EXPECT_TRUE(names.contains(n)) << n.toStdString();
        for (const QString &n : c.notFound)
            EXPECT_FALSE(names.contains(n)) << n.toStdString();
    }
}

TEST_F(HotkeyRegistryTest, DisplayNamesDropTheMnemonicsAndTheViewStyleIndent)
{
    struct Case {
        const char *name;
        const char *shown;
    };
    const Case cases[] = {
        {"action_Save", "Save"},
        {"actionSave_As", "Save As"},
        {"actionView_Wireframe_Coarse", "Wireframe / Coarse"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAction *a = registry().actionByName(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(registry().actionDisplayName(a), QString::fromUtf8(c.shown));
    }
    // Only the four view-style entries lose the indent.
    QAction plain(QStringLiteral("-  Plain"));
    plain.setObjectName(QStringLiteral("actionPlain"));
    // The action was never registered, so its name has to come from the action itself. Its text
    // starts with an indent, which must stay: the text alone does not decide whether it is
    // removed.
    EXPECT_EQ(registry().actionDisplayName(&plain), QStringLiteral("-  Plain"));
}

TEST_F(HotkeyRegistryTest, AfterTheFormsTextsAreSetAgainOnlyTheSavedShortcutsComeBack)
{
    QAction *undo = action("actionUndo");
    QAction *redo = action("actionRedo");
    const QKeySequence redoDefault = redo->shortcut();
    registry().setShortcut(undo, QKeySequence("Ctrl+Alt+U"));
    // At this moment only undo differs from its default, so the file holds undo's chord and
    // nothing for redo.
    ASSERT_TRUE(registry().save(MainWindow::hotkeysFilePath()));
    // Changed in the editor but never saved.
    registry().setShortcut(redo, QKeySequence("Ctrl+Alt+R"));

    // Called on the form directly, which sets the shortcuts on the actions behind the registry's
    // back. The reload below has to bring both the actions and the look-ups into line again.
    window->ui->retranslateUi(window.get());
    ASSERT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z")) << "the form's texts bring the defaults back";
    window->reloadHotkeysAfterRetranslate();
    EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Alt+U"));
    EXPECT_EQ(redo->shortcut(), redoDefault);
    EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+Alt+R")), nullptr);
    EXPECT_EQ(registry().actionByShortcut(redoDefault), redo);
    // Undo has its saved chord back, so the default that the form's texts briefly restored must
    // not linger in the look-up.
    EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+Z")), nullptr);
}

// A registry of its own over a small widget tree, for the cases the form does not have.
TEST(HotkeyRegistryWalk, SubmenusGoToTheirTopMenuAndTheArrangeBarIsSkippedWithItsChildren)
{
    QWidget root;
    auto *own = new QAction(QStringLiteral("Own"), &root);
    own->setObjectName(QStringLiteral("actionOwn"));
    own->setShortcut(QKeySequence("Ctrl+1"));
    root.addAction(own);
    auto *unnamed = new QAction(QStringLiteral("Unnamed"), &root);
    // Has no object name, and names are the registry's keys, so it is expected to be left out
    // although it stands on the root like the action above.
    root.addAction(unnamed);

    auto *top = new QMenu(&root);
    top->setObjectName(QStringLiteral("menuTop"));
    auto *sub = new QMenu(top);
    sub->setObjectName(QStringLiteral("menuSub"));
    auto *deep = new QAction(QStringLiteral("Deep"), &root);
    deep->setObjectName(QStringLiteral("actionDeep"));
    sub->addAction(deep);
    top->addAction(sub->menuAction());
    // The same action now stands on the root and in the menu, and must appear in both categories
    // below.
    top->addAction(own);

    auto *bar = new QToolBar(&root);
    bar->setObjectName(QString::fromLatin1(kSkippedBar));
    auto *barOnly = new QAction(QStringLiteral("Bar only"), &root);
    barOnly->setObjectName(QStringLiteral("actionBarOnly"));
    bar->addAction(barOnly);
    auto *insideBar = new QWidget(bar);
    // Puts the deep action on a child of the skipped bar as well. A walk that entered the bar's
    // children could file it a second time.
    insideBar->addAction(deep);

    HotkeyRegistry registry;
    // The tree has to be complete before this call, since the walk sees just what is attached at
    // that time.
    registry.init(&root);
    EXPECT_EQ(registry.registeredActions(), (QSet<QAction *>{own, deep}));
    EXPECT_EQ(registry.categories().at("menuTop")->actions.keys(), (QStringList{"actionDeep", "actionOwn"}));
    EXPECT_EQ(registry.categories().at("")->actions.keys(), (QStringList{"actionOwn"}));
    EXPECT_EQ(registry.categories().count("menuSub"), 0u);
    EXPECT_EQ(registry.actionByShortcut(QKeySequence("Ctrl+1")), own);

    registry.clear();
    EXPECT_TRUE(registry.registeredActions().isEmpty());
    EXPECT_TRUE(registry.categories().empty());
    EXPECT_EQ(registry.actionByName("actionOwn"), nullptr);
}

// The child of the test below: with the file size limit below the new file, the write cannot
// be completed.
TEST(HotkeyRegistrySaveChild, SaveUnderAFileSizeLimit)
{
    // The limit set below holds for the rest of the process, so the body must not run in the
    // process that runs the other tests.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run by HotkeyRegistryTest.ASaveThatCannotCompleteLeavesThePreviousFile";
    const QString path = qEnvironmentVariable("KF_HOTKEYS_PATH");
    ASSERT_FALSE(path.isEmpty());
    QWidget root;
    for (int i = 0; i < 200; ++i) {
        auto *a = new QAction(QStringLiteral("Action %1").arg(i), &root);
        // The number is padded to three digits, so 7 gives actionNumber_007. With the chord, one
        // entry takes at least 35 bytes, and 200 of them about 7000, well past the limit of 4096
        // that the assertion below checks against.
        a->setObjectName(QStringLiteral("actionNumber_%1").arg(i, 3, 10, QLatin1Char('0')));
        root.addAction(a);
    }
    HotkeyRegistry registry;
    registry.init(&root);
    for (QAction *a : root.actions())
        registry.setShortcut(a, QKeySequence("Ctrl+Shift+F12"));
    ASSERT_GT(registry.toJson().size(), 4096);

    // A write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit together, after all the preparation, because from then on
    // the limit applies to every file the process writes.
    const rlimit limit{4096, 4096};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The outcome is reported, not asserted, so the child exits cleanly either way and the parent
    // decides which value is right.
    testsupport::reportToParent("saved", registry.save(path) ? "1" : "0");
}

TEST_F(HotkeyRegistryTest, ASaveThatCannotCompleteLeavesThePreviousFile)
{
    const QString path = MainWindow::hotkeysFilePath();
    registry().setShortcut(action("actionUndo"), QKeySequence("Ctrl+Alt+U"));
    ASSERT_TRUE(registry().save(path));
    const QByteArray before = testsupport::readBytes(path);
    ASSERT_TRUE(before.contains("actionUndo"));

    testsupport::ChildOptions options;
    options.setEnv.insert(QStringLiteral("KF_HOTKEYS_PATH"), path);
    const testsupport::ToolResult run =
        testsupport::runTestChild(QStringLiteral("HotkeyRegistrySaveChild.SaveUnderAFileSizeLimit"), options);
    ASSERT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
    bool reported = false;
    EXPECT_EQ(testsupport::reportedValue(run.out, "saved", &reported), QStringLiteral("0"));
    // A child that skipped its test would also exit with 0. The flag tells a reported "0", the
    // refused save, from no report at all.
    ASSERT_TRUE(reported) << (run.out + run.err).toStdString();
    EXPECT_EQ(testsupport::readBytes(path), before) << "the previous file is byte for byte as it was";

    // A folder that cannot take the file at all fails as plainly.
    EXPECT_FALSE(registry().save(scratch.folder() + QStringLiteral("/missing/hotkeys.json")));
}

} // namespace
