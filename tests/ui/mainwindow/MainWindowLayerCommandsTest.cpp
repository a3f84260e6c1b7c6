// The layer commands on a real main window, offscreen: the switches over all layers, the cut
// order (Up, Down, a moved row, Sort Cuts Last), the row and header menus, Delete Layer, the
// copy and paste of layer settings, and the hand-off to a scripted layer settings editor whose
// accepted edits become one undo step.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteState.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoNode.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Real main window with its two blocking dialogs and its keyboard read replaced by scripted
// overrides. A test sets the public fields, triggers a command on the window, then reads back what
// the overrides recorded. Everything else runs the window's own code, so the undo steps and the
// list rows that the tests check come from the commands themselves.
class LayerWindow : public MainWindow
{
public:
    using Editor = std::function<bool(const QList<CutSetting *> &, int, QList<CutSetting> &)>;
    // Plays the user inside the editor. It edits the copies in place and returns true to accept or
    // false to cancel; left unset, the run counts as cancelled.
    Editor editor;
    int editorRuns = 0;
    // Index into the layers handed to the editor, not a row of the list; the two differ once a
    // tool row stands above. The -1 tells "never ran" apart from index 0.
    int editorCurrent = -1;
    bool editorGalvo = false;
    // Whether each gathered shape showed its second tab set while the editor ran.
    QList<bool> secondSetWhileEditing;
    // Shapes to sample on each editor run. The samples add up over runs and are not cleared: two
    // shapes in one run give two values, and so does one shape in two runs.
    QList<Shape *> watchedShapes;

    // The menu entry to choose by its text; empty chooses nothing. The entries offered are kept.
    QString menuChoice;
    // Holds the latest menu only, with "-" for a separator. A command that opens no menu leaves
    // the old entries standing, so a check for "no menu" needs the list empty beforehand.
    QStringList menuEntries;

    // Stands in for the real key state, so a test can hold Shift without a keyboard.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

protected:
    bool runCutSettingEditor(const QList<CutSetting *> &layers, int current, bool galvo,
                             QList<CutSetting> &edited) override
    {
        ++editorRuns;
        editorCurrent = current;
        editorGalvo = galvo;
        // Sampled here because the window shows the second tab set only for the length of the
        // edit; by the time the command returns it is switched off again.
        for (Shape *s : std::as_const(watchedShapes))
            secondSetWhileEditing << s->usesTabSet2();
        // Filled before the script runs, one copy per layer in the same order, so that a script
        // can write edited[0] for layers[0]. As these are copies, an edit reaches a layer only if
        // the window applies it after an accepted run.
        for (CutSetting *layer : layers)
            edited.append(*layer);
        return editor ? editor(layers, current, edited) : false;
    }

    QAction *runLayerMenu(QMenu &menu, const QPoint &globalPos) override
    {
        Q_UNUSED(globalPos);
        menuEntries.clear();
        QAction *chosen = nullptr;
        for (QAction *a : menu.actions()) {
            menuEntries << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // Matched by the visible text, so a reworded entry is simply not found and null goes
            // back to the window, as when a menu is dismissed. If two entries shared a text, the
            // later one would win.
            if (!a->isSeparator() && !menuChoice.isEmpty() && a->text() == menuChoice)
                chosen = a;
        }
        // Choosing in a real menu triggers the action too.
        if (chosen)
            chosen->trigger();
        return chosen;
    }

    Qt::KeyboardModifiers layerCommandModifiers() const override { return modifiers; }
};

// Shares one set-up among the tests: default layers, an empty undo stack, a window and a fake
// device. Layers, document, undo stack and protocol are reached through the global appGlobals, so
// whatever a test leaves there has to be put back by SetUp, TearDown or the test itself.
class MainWindowLayerCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no window is built when the
        // scratch folders are unusable. TearDown runs even then, which is why it has to cope with
        // a null window.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        buildDefaultCutLayers();
        // The layers are global and the use counts are set to zero before the window exists, so
        // that only the shapes a test draws count as using a layer.
        for (CutSetting *l : appGlobals.cutLayers)
            l->useCount = 0;
        for (CutSetting *l : appGlobals.toolLayers)
            l->useCount = 0;
        appGlobals.undoStack.clear();
        window = std::make_unique<LayerWindow>();
        list = window->ui->tvCutSettings;
        appGlobals.protocol = &protocol;
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it is taken back before the
        // fixture and its fake device are destroyed.
        appGlobals.protocol = nullptr;
        appGlobals.undoStack.clear();
        window.reset();
        // Emptied a second time because the stack is global: whatever it holds once the window is
        // gone must not reach the next test.
        appGlobals.undoStack.clear();
    }

    static CutSetting *colour(int i) { return appGlobals.cutLayers.at(i); }
    // Despite its name, toolLayers holds the image layers here: image(4) is the image twin of
    // colour(4), two separate settings that share one slot. The tool layers proper sit in
    // cutLayers from kFirstToolSlot on, as tool() shows.
    static CutSetting *image(int i) { return appGlobals.toolLayers.at(i); }
    static CutSetting *tool(int i) { return appGlobals.cutLayers.at(kFirstToolSlot + i); }
    // Puts a rectangle on the layer, which gives that layer its row at the next rebuild. The tests
    // keep the raw pointer to ask the document about the shape later, and they rely on drawing
    // leaving no entry in the undo list.
    static Shape *draw(CutSetting *layer)
    {
        auto *r = new RectShape;
        r->cutSetting = layer;
        appGlobals.document->addShape(r, true);
        return r;
    }
    // One shape on each layer, in this cut order, and the list rebuilt.
    void listLayers(const QList<CutSetting *> &layers)
    {
        for (int i = 0; i < layers.size(); ++i) {
            draw(layers.at(i));
            // Priorities run from 0 without gaps, so a layer's place in the argument is also its
            // row number; the tests address rows on that basis.
            layers.at(i)->priority = i;
        }
        window->rebuildCutList();
        // An ASSERT in a helper leaves only the helper, not the calling test. If the count is
        // wrong, the test goes on and its later row lookups may fail as a consequence, so look at
        // this failure first.
        ASSERT_EQ(list->topLevelItemCount(), layers.size());
    }
    // Adds the row to the selection and does not deselect others. Tests that move on to another
    // row therefore call clearSelection() first.
    void select(int row) { list->topLevelItem(row)->setSelected(true); }
    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }
    // The record count of the newest step: its children for a group, else 1; 0 without one.
    static int newestStepRecords()
    {
        // Reads the head of the list as the newest step. The type is checked before the cast to
        // UndoGroup because static_cast does not check it. A group with one child and a lone
        // record both give 1, so tests check the step's name as well.
        const UndoStack &stack = appGlobals.undoStack;
        if (!stack.undoList.head)
            return 0;
        const auto *step = static_cast<const UndoNode *>(stack.undoList.head);
        if (step->typeId() == UndoType::Group)
            return int(static_cast<const UndoGroup *>(step)->children.count);
        return 1;
    }

    // The folders are declared first and so destroyed last; they outlive the window, as does the
    // fake device.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::FakeProtocol protocol;
    std::unique_ptr<LayerWindow> window;
    QTreeWidget *list = nullptr;
};

// --- The switches over all layers ---

// Each row's output, hide and air flags as three letters: "o", "h", "a" when set, "-" when not.
QString flagsOf(const CutSetting *layer)
{
    QString s;
    s += layer->doOutput ? 'o' : '-';
    s += layer->hide ? 'h' : '-';
    s += layer->constMainSubLayer().runBlower ? 'a' : '-';
    return s;
}

// Runs each bulk command from the same starting state and undoes it again. Rows that already have
// the wanted value must get no record. A single changed row keeps the name of its own record, such
// as "Set cut output flag", while two or more are grouped under the command's name.
TEST_F(MainWindowLayerCommandsTest, BulkCommandsChangeOnlyTheirRowsAsOneStep)
{
    // Four rows: a plain one, a hidden one, one with output off and air on, and a tool layer.
    CutSetting *plain = colour(0);
    CutSetting *hidden = colour(1);
    CutSetting *dark = colour(2);
    CutSetting *t1 = tool(0);
    plain->mainSubLayer().runBlower = false;
    hidden->hide = true;
    hidden->mainSubLayer().runBlower = false;
    dark->doOutput = false;
    dark->mainSubLayer().runBlower = true;
    // On, so that the output commands leaving it alone shows.
    t1->doOutput = true;
    t1->mainSubLayer().runBlower = true;
    listLayers({plain, hidden, dark, t1});
    // In row order, and the base for each case below. "Enable all" changes just the third row, the
    // one with output off, so it makes 1 record. "Enable all but row 1" also turns the second row
    // off, so it makes 2.
    const QStringList before = {"o--", "oh-", "--a", "o-a"};

    LayerWindow *w = window.get();
    struct Case
    {
        const char *label;
        std::function<void()> run;
        // Counts the changed rows, not the rows visited. "Hide all" gives 3 because the second row
        // is hidden already; "Hide all but row 1" gives 4 because that row is shown while the
        // other three are hidden. The tool row joins in hiding, but keeps its output and air flags
        // throughout.
        int records;
        const char *step; // empty: nothing recorded
        QStringList after;
    };
    // The second argument of the setAll calls is the row to treat the opposite way, with -1 for
    // none. Row 1 is the hidden layer, so "Show all but row 1" finds each row as wanted and must
    // record nothing.
    const Case cases[] = {
        {"Enable all", [w] { w->setAllLayersOutput(true, -1); }, 1, "Set cut output flag",
         {"o--", "oh-", "o-a", "o-a"}},
        {"Enable all but row 1", [w] { w->setAllLayersOutput(true, 1); }, 2, "Enable all cut layers",
         {"o--", "-h-", "o-a", "o-a"}},
        {"Disable all", [w] { w->setAllLayersOutput(false, -1); }, 2, "Disable all cut layers",
         {"---", "-h-", "--a", "o-a"}},
        {"Disable all but row 1", [w] { w->setAllLayersOutput(false, 1); }, 1, "Set cut output flag",
         {"---", "oh-", "--a", "o-a"}},
        {"Invert enabled", [w] { w->on_actionInvert_enabled_cut_layers_triggered(); }, 3,
         "Invert enabled cut layers", {"---", "-h-", "o-a", "o-a"}},
        {"Show all", [w] { w->setAllLayersHidden(false, -1); }, 1, "Set cut hide flag",
         {"o--", "o--", "--a", "o-a"}},
        {"Show all but row 1", [w] { w->setAllLayersHidden(false, 1); }, 0, "", before},
        {"Hide all", [w] { w->setAllLayersHidden(true, -1); }, 3, "Hide all cut layers",
         {"oh-", "oh-", "-ha", "oha"}},
        {"Hide all but row 1", [w] { w->setAllLayersHidden(true, 1); }, 4, "Hide all cut layers",
         {"oh-", "o--", "-ha", "oha"}},
        {"Invert visible", [w] { w->on_actionInvert_visible_cut_layers_triggered(); }, 4,
         "Invert visible cut layers", {"oh-", "o--", "-ha", "oha"}},
        {"Enable all air", [w] { w->on_actionEnable_all_air_triggered(); }, 2, "Enable all air assist",
         {"o-a", "oha", "--a", "o-a"}},
        {"Disable all air", [w] { w->on_actionDisable_all_air_triggered(); }, 1, "Set cut run blower flag",
         {"o--", "oh-", "---", "o-a"}},
        {"Invert all air", [w] { w->on_actionInvert_all_air_triggered(); }, 3, "Invert all air assist",
         {"o-a", "oha", "---", "o-a"}},
    };
    const QList<CutSetting *> rows = {plain, hidden, dark, t1};
    // Reads the layers themselves and not the list, so the check does not depend on how a row
    // displays its flags.
    const auto states = [&rows] {
        QStringList s;
        for (const CutSetting *l : rows)
            s << flagsOf(l);
        return s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        appGlobals.undoStack.clear();
        // Asserted before each run: if an undo failed to restore the flags, the following cases
        // would start from the wrong state and their results would mean nothing.
        ASSERT_EQ(states(), before);
        c.run();
        EXPECT_EQ(states(), c.after);
        if (c.records == 0) {
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
            // With no step on the stack there is nothing to undo, and the state was just found
            // equal to the starting one.
            continue;
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QString::fromLatin1(c.step)});
        EXPECT_EQ(newestStepRecords(), c.records);
        appGlobals.undoStack.undo();
        EXPECT_EQ(states(), before);
    }
}

// --- The cut order ---

TEST_F(MainWindowLayerCommandsTest, UpAndDownMoveTheSelectedLayerAndStopAtTheEnds)
{
    listLayers({colour(0), colour(1), colour(2)});

    // The ends: nothing recorded.
    select(0);
    window->DecLayerPriority();
    list->clearSelection();
    select(2);
    window->IncLayerPriority();
    list->clearSelection();
    window->IncLayerPriority(); // no selected layer
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(rowNames(), (QStringList{"C00", "C01", "C02"}));

    // The button waits for its timer; the moved layer stays selected, so a second press goes on.
    select(2);
    window->ui->pbDecPriority->click();
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty()) << "moved before the timer ran";
    // Waiting runs the event loop, without which the timer could not fire. The move needs the
    // loop, so a check placed right after click() or trigger() would still see the old order.
    ASSERT_TRUE(QTest::qWaitFor([] { return !appGlobals.undoStack.undoNames().isEmpty(); }, 2000));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut priority"});
    EXPECT_EQ(rowNames(), (QStringList{"C00", "C02", "C01"}));
    EXPECT_EQ(window->selectedCutSetting(), colour(2));
    // Nothing is selected again between the presses. C02 goes from row 2 to 1 and then to 0, which
    // works only if the selection follows the layer through the update of the list and does not
    // stay on the row number.
    window->ui->actionMove_Selected_Layer_Up->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return appGlobals.undoStack.undoNames().size() == 2; }, 2000));
    EXPECT_EQ(rowNames(), (QStringList{"C02", "C00", "C01"}));

    window->ui->actionMove_Selected_Layer_Down->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return appGlobals.undoStack.undoNames().size() == 3; }, 2000));
    EXPECT_EQ(rowNames(), (QStringList{"C00", "C02", "C01"}));

    // One undo for each move. The row names are read from the list, so this also shows that undo
    // brings the rows up to date and not just the priorities.
    appGlobals.undoStack.undo();
    appGlobals.undoStack.undo();
    appGlobals.undoStack.undo();
    EXPECT_EQ(rowNames(), (QStringList{"C00", "C01", "C02"}));
}

TEST_F(MainWindowLayerCommandsTest, AMovedRowTakesItsDropPlaceAndOneOntoItselfRecordsNothing)
{
    listLayers({colour(0), colour(1), colour(2), colour(3)});
    auto *tree = static_cast<QDragTreeWidget *>(list);
    EXPECT_TRUE(tree->dragEnabled());

    // Equal source and target stand for a row dropped where it was; an empty step in the undo list
    // would be the failure here.
    emit tree->itemMoved(1, 1);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());

    // As the list reports a drop: the row is moved already, then the move is announced.
    QTreeWidgetItem *row = tree->takeTopLevelItem(3);
    tree->insertTopLevelItem(1, row);
    emit tree->itemMoved(3, 1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut priority"});
    EXPECT_EQ(rowNames(), (QStringList{"C00", "C03", "C01", "C02"}));
    appGlobals.undoStack.undo();
    EXPECT_EQ(rowNames(), (QStringList{"C00", "C01", "C02", "C03"}));
}

// Expects the fills ahead of the line, and the tool layer at the end although it started second.
// The repeated call guards against a step that changes nothing.
TEST_F(MainWindowLayerCommandsTest, SortCutsLastPutsFillsFirstAndLowerEnergyFirstAsOneStep)
{
    // A line and a tool layer before two fills, the stronger fill first.
    CutSetting *line = colour(0);
    CutSetting *t1 = tool(0);
    CutSetting *twoPasses = colour(1);
    CutSetting *onePass = colour(2);
    for (CutSetting *fill : {twoPasses, onePass}) {
        SubLayer &pass = fill->mainSubLayer();
        pass.type = CutType::Fill;
        pass.maxPower = 50.0f;
        pass.speed = 100.0f;
    }
    // Power and speed are equal on both fills, so the passes alone decide: two passes put in twice
    // the energy of one, and C01 has to go behind C02 although it was listed first.
    twoPasses->mainSubLayer().numPasses = 2;
    listLayers({line, t1, twoPasses, onePass});

    window->on_actionSort_Cuts_Last_triggered();
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Sort Layer Order"});
    EXPECT_EQ(rowNames(), (QStringList{"C02", "C01", "C00", t1->name}));

    // Already in order: nothing more.
    window->on_actionSort_Cuts_Last_triggered();
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);

    appGlobals.undoStack.undo();
    EXPECT_EQ(rowNames(), (QStringList{"C00", t1->name, "C01", "C02"}));
}

// Covers the ends of the energy order, where dividing by speed would go wrong. Zero power must
// rank lowest even at speed 0, and speed 0 with power must rank highest. A plain 0/0 would be NaN,
// which compares false with everything and gives a sort no usable order.
TEST_F(MainWindowLayerCommandsTest, SortCutsLastOrdersStoppedAndDarkLayers)
{
    // Speed 0 and power 0, as older project files bring them; the image twin of a slot too.
    CutSetting *stopped = colour(0);
    CutSetting *dark = colour(1);
    CutSetting *plain = colour(2);
    CutSetting *photo = image(3);
    stopped->mainSubLayer().type = CutType::Fill;
    stopped->mainSubLayer().speed = 0.0f;
    dark->mainSubLayer().type = CutType::Fill;
    dark->mainSubLayer().speed = 0.0f;
    dark->mainSubLayer().maxPower = 0.0f;
    plain->mainSubLayer().type = CutType::Fill;
    // Low but not zero, so the image layer lands between the dark fill and the plain one. That
    // shows image layers are ranked among the fills by energy and not put in a group of their own.
    photo->mainSubLayer().maxPower = 10.0f;
    listLayers({stopped, dark, plain, photo});

    window->on_actionSort_Cuts_Last_triggered();
    EXPECT_EQ(rowNames(), (QStringList{dark->name, photo->name, plain->name, stopped->name}));
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Image");
}

// --- Menus ---

TEST_F(MainWindowLayerCommandsTest, RowMenuOffersTheLayersEntriesAndRunsTheChosenOne)
{
    CutSetting *c0 = colour(0);
    CutSetting *c1 = colour(1);
    c1->hide = true;
    listLayers({c0, c1, tool(0)});
    window->show();
    // The row rectangles used below come from the laid-out view, so the window has to be on
    // screen, offscreen platform or not, before positions are taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto pointAt = [this](int row) { return list->visualItemRect(list->topLevelItem(row)).center(); };

    struct Case
    {
        const char *label;
        int row;
        const char *choice;
        QStringList entries;
        const char *step;
    };
    const QString selectVectors = window->ui->actionSelect_layer_vectors->text();
    // An empty entries list means the entries are not compared. In the last case row 1 already has
    // its output on and the tool row has no part in output, so only row 0 changes; hence the
    // single-record name and not the bulk one.
    const Case cases[] = {
        {"a shown layer", 0, "Disable this layer",
         {"Disable this layer", "Disable all layers but this one", "-", "Hide this layer",
          "Hide all layers but this one", "-", selectVectors, "Flash the content on this layer"},
         "Set cut output flag"},
        {"a hidden layer", 1, "Hide all layers but this one",
         {"Disable this layer", "Disable all layers but this one", "-", "Show this layer",
          "Hide all layers but this one", "-", selectVectors, "Flash the content on this layer"},
         "Hide all cut layers"},
        {"a tool layer has no output entries", 2, "Hide this layer",
         {"Hide this layer", "Hide all layers but this one", "-", selectVectors,
          "Flash the content on this layer"},
         "Set cut hide flag"},
        {"disable all but this one", 1, "Disable all layers but this one", {}, "Set cut output flag"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        appGlobals.undoStack.clear();
        window->menuChoice = QString::fromLatin1(c.choice);
        emit list->customContextMenuRequested(pointAt(c.row));
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(window->menuEntries, c.entries);
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QString::fromLatin1(c.step)});
        appGlobals.undoStack.undo();
    }
    // The loop checks only step names, so these lines confirm that the undos really restored the
    // flags before the next part relies on them.
    EXPECT_TRUE(c0->doOutput);
    EXPECT_TRUE(c1->hide);
    EXPECT_FALSE(c0->hide);

    // "Hide all but this one" on the hidden row showed it and hid the others in the one step.
    window->menuChoice = QStringLiteral("Hide all layers but this one");
    window->on_tvCutSettings_customContextMenuRequested(pointAt(1));
    EXPECT_FALSE(c1->hide);
    EXPECT_TRUE(c0->hide);
    EXPECT_TRUE(tool(0)->hide);

    // Flash: the view blinks the selected layer ten times; nothing is recorded.
    appGlobals.undoStack.clear();
    list->clearSelection();
    select(0);
    window->menuChoice = QStringLiteral("Flash the content on this layer");
    window->on_tvCutSettings_customContextMenuRequested(pointAt(0));
    EXPECT_EQ(window->ewEdit->flashLayer, c0);
    EXPECT_EQ(window->ewEdit->flashTicks, 10);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());

    // Outside any row: no menu.
    window->menuEntries.clear();
    // A point near the bottom of the viewport, below the three rows, where no item is found.
    window->on_tvCutSettings_customContextMenuRequested(QPoint(5, list->viewport()->height() - 2));
    EXPECT_TRUE(window->menuEntries.isEmpty());
}

// Checks the header menu with no rows, with a gantry device and without one, then runs an entry.
// Expected texts are taken from the form's actions, so a changed caption does not break the test,
// but a changed order does.
TEST_F(MainWindowLayerCommandsTest, HeaderMenuOffersAirOnlyOnGantryDevicesAndRunsItsActions)
{
    window->menuChoice.clear();
    window->cutSettingsHeader_customContextMenuRequested(QPoint());
    EXPECT_TRUE(window->menuEntries.isEmpty()) << "no rows, no menu";

    listLayers({colour(0), colour(1)});
    const Ui_MainWindow *ui = window->ui;
    const QStringList common = {ui->actionEnable_all_cut_layers->text(), ui->actionDisable_all_cut_layers->text(),
                                ui->actionInvert_enabled_cut_layers->text(), "-",
                                ui->actionShow_all_cut_layers->text(), ui->actionHide_all_cut_layers->text(),
                                ui->actionInvert_visible_cut_layers->text(), "-"};
    // Carries its own closing separator, so that leaving the air entries out on other devices does
    // not leave two separators in a row.
    const QStringList air = {ui->actionEnable_all_air->text(), ui->actionDisable_all_air->text(),
                             ui->actionInvert_all_air->text(), "-"};

    window->isGantryDevice = true;
    emit list->header()->customContextMenuRequested(QPoint());
    EXPECT_EQ(window->menuEntries, common + air + QStringList{ui->actionSort_Cuts_Last->text()});
    window->isGantryDevice = false;
    window->cutSettingsHeader_customContextMenuRequested(QPoint());
    EXPECT_EQ(window->menuEntries, common + QStringList{ui->actionSort_Cuts_Last->text()});

    // The chosen form action runs its slot.
    window->menuChoice = ui->actionHide_all_cut_layers->text();
    window->cutSettingsHeader_customContextMenuRequested(QPoint());
    // Two shown layers are hidden, which makes a group with the bulk name; with one layer the step
    // would be called "Set cut hide flag".
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Hide all cut layers"});
    EXPECT_TRUE(colour(0)->hide && colour(1)->hide);
}

// --- Delete Layer ---

TEST_F(MainWindowLayerCommandsTest, DeleteLayerAsksUnlessShiftIsHeldAndTakesVectorAndImageShapes)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    Shape *keep = draw(colour(5));
    Shape *vector = draw(colour(4));
    // On the image twin of slot 4, which has its own row. Only the vector row is selected later,
    // so the loss of this shape shows that the command clears the whole slot.
    Shape *bitmapSlot = draw(image(4));
    // Fixes the rows as colour 5, colour 4, image 4, so that row 1 is the layer to delete and the
    // shape to keep stands above it.
    colour(5)->priority = 0;
    colour(4)->priority = 1;
    image(4)->priority = 2;
    window->rebuildCutList();
    select(1);
    ASSERT_EQ(window->selectedCutSetting(), colour(4));

    // No: nothing changes; the question has No as its default.
    boxes.yesNoAnswers = {false};
    window->ui->pbDeleteLayer->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first(),
              (testsupport::ScriptedMessageBoxes::Shown{
                  "warning", "Delete Layer",
                  "Are you sure you want to delete this layer and all its objects?\n"
                  "(Hold Shift when clicking the delete button to bypass this)",
                  {"Yes", "No"}, "No"}));
    EXPECT_TRUE(appGlobals.document->containsShape(vector));
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());

    // Shift: no question; both shapes of the slot go in one step.
    window->modifiers = Qt::ShiftModifier;
    window->ui->pbDeleteLayer->click();
    // Still one box, the one from the first press: the second press asked nothing. It needs no new
    // selection either, as declining left the row selected.
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_FALSE(appGlobals.document->containsShape(vector));
    EXPECT_FALSE(appGlobals.document->containsShape(bitmapSlot));
    EXPECT_TRUE(appGlobals.document->containsShape(keep));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Delete Layer"});

    appGlobals.undoStack.undo();
    // The same pointers are found again, so undo puts the removed shapes back and does not make
    // copies of them.
    EXPECT_TRUE(appGlobals.document->containsShape(vector));
    EXPECT_TRUE(appGlobals.document->containsShape(bitmapSlot));
}

// --- Copy and paste ---

TEST_F(MainWindowLayerCommandsTest, PasteTakesTheClipboardOfTheTargetsKindAndKeepsItsName)
{
    CutSetting *lineA = colour(0);
    CutSetting *lineB = colour(1);
    CutSetting *photo = image(2);
    photo->mainSubLayer().maxPower = 77.0f;
    lineA->mainSubLayer().speed = 33.0f;
    lineB->mainSubLayer().speed = 250.0f;
    listLayers({lineA, lineB, photo, tool(0)});
    // Gives the expected values for a paste without a copy, so the test does not have to repeat
    // the default speed as a number.
    const CutSetting defaultLayer;

    // An image copy does not reach a Line layer: with no vector copy it gets the default layer.
    select(2);
    window->on_pbCopyCut_clicked();
    list->clearSelection();
    select(1);
    window->on_pbPasteCut_clicked();
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut settings"});
    EXPECT_EQ(lineB->mainSubLayer().speed, defaultLayer.constMainSubLayer().speed);
    EXPECT_EQ(lineB->name, "C01");
    EXPECT_EQ(lineB->priority, 1);
    EXPECT_EQ(lineB->constMainSubLayer().type, CutType::Line);

    // The last vector copy reaches it.
    list->clearSelection();
    select(0);
    window->on_pbCopyCut_clicked();
    list->clearSelection();
    select(1);
    window->on_pbPasteCut_clicked();
    EXPECT_EQ(lineB->mainSubLayer().speed, 33.0f);
    EXPECT_EQ(lineB->name, "C01");
    // The copied layer came from slot 0, so a paste that took over the whole setting would show
    // slot 0 here.
    EXPECT_EQ(lineB->paletteEntry, layerSlot(1));

    // Tool layers neither copy nor take a copy.
    appGlobals.undoStack.clear();
    list->clearSelection();
    select(3);
    window->on_pbCopyCut_clicked();
    window->on_pbPasteCut_clicked();
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    // Both clipboards keep their earlier values, 33 from the line and 77 from the image. Copying
    // on a tool row must not overwrite either of them.
    EXPECT_EQ(layerPaletteState().cutClipboard.constMainSubLayer().speed, 33.0f);
    EXPECT_EQ(layerPaletteState().imageCutClipboard.constMainSubLayer().maxPower, 77.0f);
}

// --- The layer settings editor ---

TEST_F(MainWindowLayerCommandsTest, EditorNeedsADeviceAndAnEditableRow)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    listLayers({colour(0), tool(0), colour(1)});

    appGlobals.protocol = nullptr;
    // Called with a model index, as a double click delivers it. Without a device the window warns
    // and returns before the editor is reached, which the run count confirms.
    window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
    EXPECT_EQ(boxes.shown, (QList<testsupport::ScriptedMessageBoxes::Shown>{
                               {"warning", "No device selected",
                                "You cannot change layer settings without a device selected"}}));
    EXPECT_EQ(window->editorRuns, 0);

    appGlobals.protocol = &protocol;
    window->on_tvCutSettings_doubleClicked(list->model()->index(1, 0));
    EXPECT_EQ(window->editorRuns, 0) << "a tool layer opens nothing";

    // Opened on the editable layers (the tool row left out), at the clicked one.
    protocol.galvo = true;
    QList<CutSetting *> offered;
    window->editor = [&](const QList<CutSetting *> &layers, int, QList<CutSetting> &) {
        offered = layers;
        return true;
    };
    // Through the list's own signal, as a double click reaches the window.
    emit list->doubleClicked(list->model()->index(2, 0));
    EXPECT_EQ(window->editorRuns, 1);
    EXPECT_EQ(offered, (QList<CutSetting *>{colour(0), colour(1)}));
    // The click was on row 2, but the tool row is left out of the offered layers, so C01 has index
    // 1 there. Passing the row number on would point past the end of the two layers.
    EXPECT_EQ(window->editorCurrent, 1);
    EXPECT_TRUE(window->editorGalvo);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty()) << "accepted unchanged: nothing recorded";
}

// Compares the edited copies with the layers and checks how the difference is stored: up to six
// changed fields give one record each, and seven or more give one record of the whole layer. Both
// must apply the edits in full and undo them in full.
TEST_F(MainWindowLayerCommandsTest, EditedCopiesBecomeOneStepOfTheRightRecords)
{
    CutSetting *c0 = colour(0);
    CutSetting *c1 = colour(1);
    listLayers({c0, c1});
    const CutSetting original0 = *c0;

    using Edit = std::function<void(QList<CutSetting> &)>;
    struct Case
    {
        const char *label;
        Edit edit;
        const char *step;
        int records;
        bool twoPassLayer = false; // the second layer gets a second pass first
    };
    // A count of 1 can mean a single field or a whole layer; the step name tells them apart, "Set
    // cut speed" for the field and "Change cut settings" for the layer. The values only have to
    // differ from the defaults, since an equal one would lower the count.
    const Case cases[] = {
        {"speed only", [](QList<CutSetting> &e) { e[0].mainSubLayer().speed = 42.0f; }, "Set cut speed", 1},
        {"speed of one, power of the other",
         [](QList<CutSetting> &e) {
             e[0].mainSubLayer().speed = 42.0f;
             e[1].mainSubLayer().maxPower = 61.0f;
         },
         "Change cut settings", 2},
        {"six fields still one record each",
         [](QList<CutSetting> &e) {
             SubLayer &p = e[0].mainSubLayer();
             p.speed = 42.0f;
             p.maxPower = 61.0f;
             p.minPower = 11.0f;
             p.numPasses = 3;
             p.kerf = 0.1f;
             e[0].globalRepeat = 2;
         },
         "Change cut settings", 6},
        {"seven fields: the layer whole",
         [](QList<CutSetting> &e) {
             SubLayer &p = e[0].mainSubLayer();
             p.speed = 42.0f;
             p.maxPower = 61.0f;
             p.minPower = 11.0f;
             p.numPasses = 3;
             p.kerf = 0.1f;
             p.zOffset = 1.5f;
             e[0].globalRepeat = 2;
         },
         "Change cut settings", 1},
        // Edits of the second pass: recorded whole, so that undo reaches that pass.
        {"the second pass's speed",
         [](QList<CutSetting> &e) { e[1].subLayers[1].speed = 12.0f; }, "Change cut settings", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        appGlobals.undoStack.clear();
        if (c.twoPassLayer) {
            // Done directly on the layer, outside the undo stack, so it stays after the case. It
            // has to come before the snapshots below, which then include the second pass, and it
            // is harmless here because this is the last case.
            c1->subLayers.append(SubLayer());
            window->rebuildCutList();
        }
        const CutSetting before0 = *c0;
        const CutSetting before1 = *c1;
        QList<CutSetting> wanted;
        window->editor = [&](const QList<CutSetting *> &, int, QList<CutSetting> &edited) {
            c.edit(edited);
            // Taken after the edit, as the copies belong to the window and are gone once the
            // command returns. It is the state that both layers must have reached.
            wanted = edited;
            return true;
        };
        window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QString::fromLatin1(c.step)});
        EXPECT_EQ(newestStepRecords(), c.records);
        ASSERT_EQ(wanted.size(), 2);
        EXPECT_TRUE(c0->differences(wanted[0]).isEmpty());
        EXPECT_TRUE(c1->differences(wanted[1]).isEmpty());

        appGlobals.undoStack.undo();
        // Compared with an empty list, not by isEmpty(), so that a failure prints which fields
        // were not restored.
        EXPECT_EQ(c0->differences(before0), QList<int32_t>{});
        EXPECT_EQ(c1->differences(before1), QList<int32_t>{});
        if (c.twoPassLayer) {
            EXPECT_EQ(c1->subLayers.at(1).speed, SubLayer().speed);
        }
    }
    EXPECT_TRUE(c0->differences(original0).isEmpty());
}

// A change in the number of passes cannot be stored as field records, so the layer is replaced as
// a whole. The item is looked up again after each change and not kept, because the window may
// rebuild its rows.
TEST_F(MainWindowLayerCommandsTest, AddedPassReplacesTheLayerAndTheRowShowsMulti)
{
    CutSetting *c0 = colour(0);
    listLayers({c0});
    window->editor = [](const QList<CutSetting *> &, int, QList<CutSetting> &edited) {
        edited[0].subLayers.append(SubLayer());
        return true;
    };
    window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut settings"});
    EXPECT_EQ(c0->subLayers.size(), 2);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Multi");

    appGlobals.undoStack.undo();
    EXPECT_EQ(c0->subLayers.size(), 1);
    EXPECT_NE(list->topLevelItem(0)->text(2), "Multi");
}

TEST_F(MainWindowLayerCommandsTest, SwitchingToAutomaticTabsSwitchesTheShapesInTheSameStep)
{
    CutSetting *c0 = colour(0);
    // Manual tabs on the layer and points on both shapes together make the starting state; the
    // assertion below makes sure of it, since the later checks would otherwise pass without any
    // switch.
    c0->tabs.manualTabs = true;
    Shape *a = draw(c0);
    Shape *b = draw(c0);
    for (Shape *s : {a, b})
        s->setTabPoints({Point2(1, 1)}, true);
    c0->priority = 0;
    window->rebuildCutList();
    ASSERT_TRUE(a->activeTabsManual());
    window->watchedShapes = {a, b};

    window->editor = [](const QList<CutSetting *> &, int, QList<CutSetting> &edited) {
        edited[0].tabs.manualTabs = false;
        return true;
    };
    window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
    // Only one field of the layer changes, yet the step has the group name and not a field's name,
    // because the records for the shapes are in it too. One undo therefore brings back the layer
    // flag and the tabs together.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut settings"});
    EXPECT_FALSE(c0->tabs.manualTabs);
    EXPECT_FALSE(a->activeTabsManual());
    EXPECT_FALSE(b->activeTabsManual());
    // The preview set was shown while editing and is gone afterwards.
    EXPECT_EQ(window->secondSetWhileEditing, (QList<bool>{true, true}));
    EXPECT_FALSE(a->usesTabSet2());

    appGlobals.undoStack.undo();
    EXPECT_TRUE(c0->tabs.manualTabs);
    EXPECT_TRUE(a->activeTabsManual());
    EXPECT_EQ(a->tabs1, QList<Point2>{Point2(1, 1)});
}

TEST_F(MainWindowLayerCommandsTest, ClearAllTabsRemovesEveryShapesTabsInTheStep)
{
    CutSetting *c0 = colour(0);
    Shape *a = draw(c0);
    Shape *b = draw(c0);
    a->setTabPoints({Point2(1, 1), Point2(2, 2)}, true);
    b->setTabPoints({Point2(3, 3)}, true);
    c0->priority = 0;
    window->rebuildCutList();

    window->editor = [](const QList<CutSetting *> &, int, QList<CutSetting> &edited) {
        edited[0].clearTabsRequested = true;
        return true;
    };
    window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut settings"});
    // One record for each of the two shapes and none for the flag, which is a request to the
    // window and not a setting of the layer.
    EXPECT_EQ(newestStepRecords(), 2);
    EXPECT_TRUE(a->tabs1.isEmpty());
    EXPECT_TRUE(b->tabs1.isEmpty());
    EXPECT_FALSE(c0->clearTabsRequested) << "the request is spent, not kept on the layer";

    appGlobals.undoStack.undo();
    // The points differ in number and position between the shapes, so a restore that mixed the two
    // up would show.
    EXPECT_EQ(a->tabs1, (QList<Point2>{Point2(1, 1), Point2(2, 2)}));
    EXPECT_EQ(b->tabs1, QList<Point2>{Point2(3, 3)});
}

TEST_F(MainWindowLayerCommandsTest, SimpleModeAndCancelKeepTheShapesAndLayers)
{
    CutSetting *c0 = colour(0);
    Shape *a = draw(c0);
    c0->priority = 0;
    window->rebuildCutList();
    window->watchedShapes = {a};

    // Cancelled after an edit: nothing recorded, the layer as it was, the preview set gone.
    window->editor = [](const QList<CutSetting *> &, int, QList<CutSetting> &edited) {
        edited[0].mainSubLayer().speed = 1.0f;
        return false;
    };
    // Read before the run because the script sets the copy to 1; the layer has to keep this value
    // when the editor is cancelled.
    const float speed = c0->mainSubLayer().speed;
    window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(c0->mainSubLayer().speed, speed);
    EXPECT_FALSE(a->usesTabSet2());

    appGlobals.prefs->SimpleMode = true;
    window->on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
    // The preferences are global, so the mode is switched back right after the call and before the
    // check.
    appGlobals.prefs->SimpleMode = false;
    // One shape sampled in two runs: the second tab set was on in the first run and stayed off in
    // the simple-mode one. The script still cancels the second run, so neither run changes the
    // layer.
    EXPECT_EQ(window->secondSetWhileEditing, (QList<bool>{true, false}));
}

} // namespace
