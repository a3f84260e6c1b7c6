// The Edit menu's selection commands on a shown main window: the actions and their shortcuts
// sent to the design view and to a toolbar field, with one fixture of shapes that has a part
// for every rule (hidden, locked, nested groups, a text, a container with shapes inside and
// across its edge, open paths on the different kinds of layer). The test runs itself again
// under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/tools/ScissorTool.h"
#include "ui/tools/SelectTool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;

namespace {

// The mark of the second run. The last test passes the name to runUnderXvfb, and inChild() decides
// by it which tests skip: the window tests outside that run, the starting test inside it.
const char *const kChildVariable = "KF_SELECTION_XVFB_CHILD";
// An upper limit in milliseconds. The waits end as soon as their condition holds, so a larger
// value costs time on a failure and not on a pass.
constexpr int kShownMs = 5000;
// Single-precision numbers between 128 and 256 are about 0.000015 apart, more than this tolerance.
// For shapes placed around 150 to 200 the check therefore asks for equal values, which the
// fixture's factor of 2 and whole offsets make possible.
constexpr float kWorldTol = 1e-6f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window with the cut list's Shift-click given by the test: the keyboard state X reports
// is not the one QTest's click carries.
class SelectionWindow : public MainWindow
{
public:
    // Set by clickLayerRow() just around its click and then put back, so clicks made elsewhere
    // count as plain ones.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers cutListClickModifiers() const override { return modifiers; }
};

// Every part of the fixture, in drawing order of the top level:
// container, inside, insideRect, across, hidden, locked, outer{inner{openInGroup, smallInGroup}, layerInGroup},
// text, openLine, openFill, openImage, openNone, tiny, huge.
struct Fixture
{
    Shape *container = nullptr; // 0,0 100x100 on the line layer
    // 10 x 10, wholly within the container. It is also the reference for "select smaller", so the
    // sizes of the other parts are chosen around it.
    Shape *inside = nullptr;
    Shape *insideRect = nullptr; // a rectangle shape, whose outline is generated
    Shape *across = nullptr;    // crosses the container's right edge
    // 5 x 5, smaller than "inside", so its layer and not its size is what keeps it out of "select
    // smaller".
    Shape *hidden = nullptr;    // on a hidden layer, outside the container
    // 4 x 4, also smaller than "inside"; here the lock is what keeps it out.
    Shape *locked = nullptr;
    GroupShape *outer = nullptr; // moved and scaled, so leaving it must keep world positions
    GroupShape *inner = nullptr;
    Shape *openInGroup = nullptr; // open, on the fill-only layer
    // 1 x 1 in the group's coordinates but 2 x 2 in the world through the outer group's scale,
    // smaller than "inside" either way.
    Shape *smallInGroup = nullptr;
    Shape *layerInGroup = nullptr; // on the row's layer
    Shape *text = nullptr;
    Shape *openLine = nullptr;
    Shape *openFill = nullptr;
    Shape *openImage = nullptr;
    // Has no cut layer at all, so code that reads a shape's layer meets a null pointer here. "Set
    // to scan" counts it in.
    Shape *openNone = nullptr;
    Shape *tiny = nullptr; // on the row's layer
    Shape *huge = nullptr;
};

class MainWindowSelectionXvfb : public ::testing::Test
{
protected:
    // The message boxes are replaced before the window exists, so nothing it shows while starting
    // can block the run. The document is emptied next, and the layers and actions are prepared
    // last.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowSelectionXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<SelectionWindow>();
        window->move(100, 100);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        clearDocument();
        // The second argument picks the image variant, so lineLayer and imageLayer share index 0
        // and are still two layers.
        lineLayer = cutSettingAt(0, false);
        fillLayer = cutSettingAt(1, false);
        rowLayer = cutSettingAt(3, false);
        hiddenLayer = cutSettingAt(5, false);
        imageLayer = cutSettingAt(0, true);
        // These two changes are made to the layers themselves and not to a document, so they
        // outlast the shapes; TearDown has to undo them.
        fillLayer->subLayers[0].type = CutType::Fill;
        hiddenLayer->hide = true;
        // Enabling by selection is not these commands' business.
        for (QAction *a : commandActions())
            a->setEnabled(true);
    }
    // Runs after a skipped SetUp too, when there is no window and the layer pointers are still
    // null, hence the early return. The message boxes are taken out last, after the window is
    // gone, because closing it may still want to show one.
    void TearDown() override
    {
        if (!window)
            return;
        clearDocument();
        fillLayer->subLayers[0].type = CutType::Line;
        hiddenLayer->hide = false;
        // The test's changes should not count as unsaved work when the window goes.
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    QList<QAction *> commandActions() const
    {
        const Ui_MainWindow *ui = window->ui;
        return {ui->actionSelect_All,           ui->actionInvert_Selection,
                ui->actionSelect_open_vectors,  ui->actionSelect_open_shapes_set_to_scan,
                ui->actionSelect_layer_vectors, ui->actionSelect_Contained_Shapes,
                ui->actionSelect_shapes_smaller_than_selected};
    }

    // The selection and the undo steps are emptied before the shapes are deleted, since both can
    // refer to them. The loop asks for the first shape anew each time and does not follow the link
    // of one just deleted.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    // The caller has to add the result to the document or to a group, as release() leaves it
    // without an owner.
    static PathShape *rect(float x, float y, float w, float h, CutSetting *layer)
    {
        PathShape *p = fixtures::rect(x, y, w, h).release();
        p->cutSetting = layer;
        return p;
    }
    // An open zig-zag whose bounds have an area, so that size rules see it.
    static PathShape *open(float x, float y, CutSetting *layer)
    {
        // 20 wide and 10 high, hence wider than the 10 x 10 reference of "select smaller".
        PathShape *p = fixtures::polyline({{x, y}, {x + 10, y + 10}, {x + 20, y}}, false).release();
        p->cutSetting = layer;
        return p;
    }
    static Shape *add(Shape *s)
    {
        appGlobals.document->addShape(s, true);
        return s;
    }

    // Expects an empty document. The order of the add() calls is the drawing order, and the
    // expected selections in the tests are written in that same order, so a part moved here has to
    // be moved there too.
    Fixture build()
    {
        Fixture f;
        f.container = add(rect(0, 0, 100, 100, lineLayer));
        f.inside = add(rect(10, 10, 10, 10, lineLayer));
        auto *box = new RectShape;
        // Half sizes: 6 each way about (50, 50) gives a 12 x 12 rectangle from 44 to 56, inside
        // the container yet larger than "inside".
        box->halfWidth = 6;
        box->halfHeight = 6;
        box->cutSetting = lineLayer;
        box->setTransform(Matrix2x3::fromTranslation({50, 50}));
        f.insideRect = add(box);
        // Runs from 90 to 110 while the container ends at 100, so it lies partly in and partly
        // out.
        f.across = add(rect(90, 40, 20, 10, lineLayer));
        f.hidden = add(rect(400, 400, 5, 5, hiddenLayer));
        f.locked = add(rect(200, 0, 4, 4, lineLayer));
        f.locked->setState(ShapeState::locked, true);

        f.outer = new GroupShape;
        f.inner = new GroupShape;
        // The members are placed in the group's own coordinates. The outer transform set further
        // down moves them into the world.
        f.openInGroup = open(0, 0, fillLayer);
        f.smallInGroup = rect(30, 0, 1, 1, lineLayer);
        f.inner->addChild(f.openInGroup, false);
        f.inner->addChild(f.smallInGroup, false);
        f.outer->addChild(f.inner, false);
        f.layerInGroup = rect(0, 20, 10, 10, rowLayer);
        f.outer->addChild(f.layerInGroup, false);
        // Doubles and then shifts: x becomes 2x + 150 and y becomes 2y + 200. The 1 x 1 rectangle
        // at (30, 0) lands at (210, 200) with size 2 x 2, and layerInGroup at (150, 240) with size
        // 20 x 20. A shape taken out without this transform would jump back towards the origin.
        f.outer->setTransform(Matrix2x3{2.0f, 0.0f, 0.0f, 2.0f, 150.0f, 200.0f});
        add(f.outer);

        auto *text = new TextShape;
        text->setText(QStringLiteral("Kerf"));
        text->cutSetting = lineLayer;
        text->setTransform(Matrix2x3::fromTranslation({20, 300}));
        f.text = add(text);

        f.openLine = add(open(300, 100, lineLayer));
        f.openFill = add(open(300, 130, fillLayer));
        f.openImage = add(open(300, 160, imageLayer));
        f.openNone = add(open(300, 190, nullptr));
        f.tiny = add(rect(300, 0, 0.5f, 0.5f, rowLayer));
        f.huge = add(rect(0, 500, 400, 400, lineLayer));
        // The shapes were added past the window's commands, and clickLayerRow() needs a row for
        // their layers.
        window->rebuildCutList();
        return f;
    }

    // Follows the top-level links and does not enter groups, so a shape appears here once it has
    // left its group.
    static QList<Shape *> topShapes()
    {
        QList<Shape *> list;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            list.append(s);
        return list;
    }
    QList<Shape *> selected() const { return window->currentSelection().shapes; }

    void focusView()
    {
        window->activateWindow();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs));
    }

    // Finds the row by the layer's address, which the list keeps as a number in the item's user
    // data, so the row's text and position do not matter. The row is scrolled into view before its
    // rectangle is read, as the click needs a visible spot.
    void clickLayerRow(CutSetting *layer, Qt::KeyboardModifiers mods)
    {
        QTreeWidget *list = window->ui->tvCutSettings;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toLongLong() != qint64(intptr_t(layer)))
                continue;
            list->scrollToItem(item);
            // The modifiers go to the window and to the click alike: the window asks
            // cutListClickModifiers(), while the click carries its own copy. Both have to agree.
            window->modifiers = mods;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(item).center());
            window->modifiers = Qt::NoModifier;
            return;
        }
        ADD_FAILURE() << "no row for the layer";
    }

    // The order of these members counts. They are destroyed from the last to the first, so the
    // window goes before the message boxes and the scratch folders it uses.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<SelectionWindow> window;
    // Belongs to the window and is valid from SetUp until the window is reset.
    EditWindow *view = nullptr;
    CutSetting *lineLayer = nullptr;
    CutSetting *fillLayer = nullptr;
    CutSetting *rowLayer = nullptr;
    CutSetting *hiddenLayer = nullptr;
    CutSetting *imageLayer = nullptr;
};

// One command on one starting selection. The functions receive the fixture because its shapes are
// built anew for each row, long after the table is written. With no undo names, "after" is never
// called and may be null.
struct Row
{
    const char *name;
    std::function<QList<Shape *>(const Fixture &)> before;
    // Runs the command the way the operator would.
    std::function<void(MainWindowSelectionXvfb &, const Fixture &)> run;
    std::function<QList<Shape *>(const Fixture &)> after; // only when a step is recorded
    QStringList undoNames;                                 // the newest step first; empty: none
    QString warning;                                       // the warning's text; empty: none
};

const QString kTitle = QStringLiteral("Not a compatible shape");
const QString kGroupOrBitmap =
    QStringLiteral("The selected object is either a group or bitmap\nYou must select a basic closed path.");
// Text shapes get this message as well as open paths; groups get the one above.
const QString kCompoundOrOpen = QStringLiteral(
    "The selected object is either a compound shape or an open shape\nYou must select a basic closed path.");

} // namespace

// The rows' functions receive the fixture as a reference to its base class, whose members are
// protected. These public methods are their way in. The casts to this class hold because the tests
// are declared on it, so the running object is one.
class MainWindowSelectionXvfbAccess : public MainWindowSelectionXvfb
{
public:
    // The commands are judged here, also where the selection would not offer them: which ones
    // it offers is the enabling table's test.
    void trigger(QAction *Ui_MainWindow::*action)
    {
        (window->ui->*action)->setEnabled(true);
        (window->ui->*action)->trigger();
    }
    // The key goes to the view after it has the focus, so the shortcut itself is tested and not
    // just the action behind it.
    void keyOnView(int key, Qt::KeyboardModifiers mods)
    {
        focusView();
        QTest::keyClick(view, Qt::Key(key), mods);
    }
    void shiftClickRow(CutSetting *layer) { clickLayerRow(layer, Qt::ShiftModifier); }
    CutSetting *row() const { return rowLayer; }
};

TEST_F(MainWindowSelectionXvfbAccess, EachCommandGivesItsSelectionAsOneStepThatUndoesAndRedoes)
{
    using F = const Fixture &;
    using W = MainWindowSelectionXvfb &;
    // Takes a pointer to a member of the window's action table, not an action, so the table of
    // rows can name the command and the action is looked up when the row runs.
    auto act = [](QAction *Ui_MainWindow::*action) {
        return [action](W w, F) { static_cast<MainWindowSelectionXvfbAccess &>(w).trigger(action); };
    };
    // The first selected shape decides for Select Contained: the container followed by "huge"
    // works, the text followed by the container warns. For "select smaller" than 10 x 10, the
    // grouped 2 x 2 and the 0.5 x 0.5 rectangle qualify; the hidden 5 x 5 and the locked 4 x 4 are
    // small enough but stay out.
    const QList<Row> rows = {
        {"Select All by Ctrl+A on the view skips the hidden shape",
         [](F) { return QList<Shape *>{}; },
         [](W w, F) { static_cast<MainWindowSelectionXvfbAccess &>(w).keyOnView(Qt::Key_A, Qt::ControlModifier); },
         [](F f) {
             // The whole top level but the hidden shape. The locked one is taken, and the group
             // stands for its members.
             return QList<Shape *>{f.container, f.inside, f.insideRect, f.across,    f.locked,   f.outer, f.text,
                                   f.openLine,  f.openFill, f.openImage, f.openNone, f.tiny,  f.huge};
         },
         {"Select objects"}, {}},
        {"Invert by Ctrl+Shift+I on the view takes the hidden shape",
         [](F f) { return QList<Shape *>{f.container, f.outer, f.huge}; },
         [](W w, F) {
             static_cast<MainWindowSelectionXvfbAccess &>(w).keyOnView(Qt::Key_I,
                                                                        Qt::ControlModifier | Qt::ShiftModifier);
         },
         [](F f) {
             // Unlike Select All, Invert takes the hidden shape: it was not selected before, so it
             // is now.
             return QList<Shape *>{f.inside, f.insideRect, f.across, f.hidden,    f.locked,   f.text,
                                   f.openLine, f.openFill, f.openImage, f.openNone, f.tiny};
         },
         {"Select objects"}, {}},
        {"Select Contained: the rectangle and what lies wholly inside it",
         [](F f) { return QList<Shape *>{f.container, f.huge}; },
         act(&Ui_MainWindow::actionSelect_Contained_Shapes),
         [](F f) { return QList<Shape *>{f.container, f.inside, f.insideRect}; },
         {"Select objects"}, {}},
        {"Select Contained with a text", [](F f) { return QList<Shape *>{f.text, f.container}; },
         act(&Ui_MainWindow::actionSelect_Contained_Shapes), nullptr, {}, kCompoundOrOpen},
        {"Select Contained with an open path", [](F f) { return QList<Shape *>{f.openLine}; },
         act(&Ui_MainWindow::actionSelect_Contained_Shapes), nullptr, {}, kCompoundOrOpen},
        {"Select Contained with a group", [](F f) { return QList<Shape *>{f.outer}; },
         act(&Ui_MainWindow::actionSelect_Contained_Shapes), nullptr, {}, kGroupOrBitmap},
        {"Select Contained with nothing selected", [](F) { return QList<Shape *>{}; },
         act(&Ui_MainWindow::actionSelect_Contained_Shapes), nullptr, {}, {}},
        {"Select smaller with a group as the reference clears the selection",
         [](F f) { return QList<Shape *>{f.outer}; },
         act(&Ui_MainWindow::actionSelect_shapes_smaller_than_selected),
         [](F) { return QList<Shape *>{}; },
         {"Clear selection"}, {}},
        {"Select smaller than a small rectangle takes grouped ones out, never hidden or locked",
         [](F f) { return QList<Shape *>{f.inside}; },
         act(&Ui_MainWindow::actionSelect_shapes_smaller_than_selected),
         [](F f) { return QList<Shape *>{f.inside, f.smallInGroup, f.text, f.tiny}; },
         {"Select smaller shapes"}, {}},
        {"Select smaller with two selected does nothing", [](F f) { return QList<Shape *>{f.inside, f.tiny}; },
         act(&Ui_MainWindow::actionSelect_shapes_smaller_than_selected), nullptr, {}, {}},
        {"Select open shapes takes every open path, grouped ones out of their group",
         [](F f) { return QList<Shape *>{f.container}; },
         act(&Ui_MainWindow::actionSelect_open_vectors),
         [](F f) { return QList<Shape *>{f.openInGroup, f.openLine, f.openFill, f.openImage, f.openNone}; },
         {"Select open shapes"}, {}},
        {"Select open shapes set to scan skips line and image layers, takes the one without a layer",
         [](F) { return QList<Shape *>{}; },
         act(&Ui_MainWindow::actionSelect_open_shapes_set_to_scan),
         [](F f) { return QList<Shape *>{f.openInGroup, f.openFill, f.openNone}; },
         {"Select open shapes"}, {}},
        {"A Shift-click on a layer row selects its shapes, those in groups too",
         [](F f) { return QList<Shape *>{f.huge}; },
         [](W w, F) {
             auto &a = static_cast<MainWindowSelectionXvfbAccess &>(w);
             a.shiftClickRow(a.row());
         },
         [](F f) { return QList<Shape *>{f.layerInGroup, f.tiny}; },
         {"Select layer shapes"}, {}},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // This also empties the undo stack, so the names compared below come from this row's work
        // and not from the row before.
        clearDocument();
        const Fixture f = build();
        // The world bounds of every leaf, to be kept by shapes that leave their groups.
        QHash<Shape *, Rect2> world;
        for (Shape *s : appGlobals.document->allShapes(false))
            world.insert(s, s->bounds());
        window->setSelection(row.before(f));
        // Read back from the window, not copied from the row, so the comparison after undo uses
        // the order the window itself gives.
        const QList<Shape *> previous = selected();
        const DocumentSnapshot start = DocumentSnapshot::of(*appGlobals.document);
        boxes.shown.clear();

        row.run(*this, f);
        // Lets anything the command put off until the event loop finish before the results are
        // read.
        QCoreApplication::processEvents();

        // Compares the full list, so a command that records two steps where one is meant fails, as
        // does one with the wrong name.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), row.undoNames);
        if (row.warning.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown.first().icon, QStringLiteral("warning"));
            EXPECT_EQ(boxes.shown.first().title, kTitle);
            EXPECT_EQ(boxes.shown.first().text, row.warning);
        }
        // With or without a warning, a command that records nothing must leave both the selection
        // and the document as they were.
        if (row.undoNames.isEmpty()) {
            EXPECT_EQ(selected(), previous);
            EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);
            continue;
        }
        const QList<Shape *> expected = row.after(f);
        EXPECT_EQ(selected(), expected);
        for (Shape *s : expected) {
            // Groups have no entry in the table of leaves, so their bounds are not compared.
            if (!world.contains(s))
                continue;
            // A shape that left its group has to carry the group's transform itself. The small
            // rectangle, for one, must still lie at (210, 200) with size 2 x 2.
            const Rect2 b = s->bounds();
            const Rect2 w = world.value(s);
            EXPECT_NEAR(b.x, w.x, kWorldTol);
            EXPECT_NEAR(b.y, w.y, kWorldTol);
            EXPECT_NEAR(b.width, w.width, kWorldTol);
            EXPECT_NEAR(b.height, w.height, kWorldTol);
        }
        const DocumentSnapshot done = DocumentSnapshot::of(*appGlobals.document);

        // Undo and redo are called on the stack directly, so the outcome does not depend on the
        // focus. Both the selection and the document have to follow, in each direction.
        appGlobals.undoStack.undo();
        EXPECT_EQ(selected(), previous);
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);
        appGlobals.undoStack.redo();
        EXPECT_EQ(selected(), expected);
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), done);
    }
}

// Taken out of their groups, the shapes stay out in the saved file; a group left empty is gone.
TEST_F(MainWindowSelectionXvfbAccess, ShapesTakenOutOfGroupsAreSavedThatWay)
{
    const Fixture f = build();
    window->setSelection({});
    window->ui->actionSelect_open_shapes_set_to_scan->trigger();
    // The extra parentheses keep the macro from reading the commas of the list as separators of
    // its own arguments.
    ASSERT_EQ(selected(), (QList<Shape *>{f.openInGroup, f.openFill, f.openNone}));
    EXPECT_EQ(f.openInGroup->parent, nullptr);
    EXPECT_EQ(f.smallInGroup->parent, f.inner) << "the inner group keeps its other member";

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(appGlobals.document->saveProject(&out, 1, QString()));
    // Per top-level shape of the file: -1, or the number of members of a group.
    QList<int> saved;
    {
        QXmlStreamReader xml(bytes);
        // Counts how many Shape elements are open. One that starts at depth 0 is a top-level
        // shape, one at depth 1 is a direct member and raises the last count; deeper ones are not
        // counted. For the outer group this gives 0, then 1 for the inner group and 2 for
        // layerInGroup, while smallInGroup at depth 2 adds nothing.
        int shapeDepth = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.name() != QLatin1String("Shape"))
                continue;
            if (xml.isEndElement()) {
                --shapeDepth;
                continue;
            }
            if (!xml.isStartElement())
                continue;
            if (shapeDepth == 0)
                saved.append(xml.attributes().value(QLatin1String("Type")) == QLatin1String("Group") ? 0 : -1);
            else if (shapeDepth == 1 && !saved.isEmpty())
                ++saved.last();
            ++shapeDepth;
        }
        // The loop also ends on a parse error, so without this check a broken file could pass for
        // a short one.
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }
    // The same numbers taken from the document in memory: -1 for a plain shape, otherwise the
    // count of direct members. Equal lists mean equal order too.
    QList<int> current;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape()) {
        int n = -1;
        if (s->kind() == ShapeKind::Group) {
            n = 0;
            for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                ++n;
        }
        current.append(n);
    }
    EXPECT_EQ(saved, current);
    EXPECT_EQ(saved.count(2), 1) << "outer: the inner group and the layer's shape";

    // Reopened, the file gives the same structure, every path with its points.
    const auto structure = [](LaserDocument &doc) {
        // Compares by numbers because the reopened document has other objects, so pointers could
        // not be equal.
        QList<QPair<int, int>> out; // (members of a group or -1, points of a path or -1)
        for (Shape *s = doc.firstShape(); s; s = s->nextShape()) {
            int members = -1;
            if (s->kind() == ShapeKind::Group) {
                members = 0;
                for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                    ++members;
            }
            out.append({members, s->kind() == ShapeKind::Path ? static_cast<PathShape *>(s)->vertCount() : -1});
        }
        return out;
    };
    {
        LaserDocument reopened;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(reopened.loadProject(&in));
        EXPECT_EQ(structure(reopened), structure(*appGlobals.document));
    }

    // Alone in its group, the shape takes the emptied group with it, and undo brings it back.
    auto *lone = new GroupShape;
    // On the fill layer, so the command counts it as set to scan and has to take it out.
    PathShape *openMember = open(500, 530, fillLayer);
    lone->addChild(openMember, false);
    add(lone);
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    window->setSelection({});
    window->ui->actionSelect_open_shapes_set_to_scan->trigger();
    // The emptied group is looked for by its address and not read, as it is out of the document at
    // this point. Undo has to bring back this very object, with the member inside it.
    EXPECT_FALSE(topShapes().contains(lone));
    EXPECT_TRUE(topShapes().contains(openMember));
    appGlobals.undoStack.undo();
    EXPECT_TRUE(topShapes().contains(lone));
    EXPECT_EQ(openMember->parent, lone);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
}

// Whatever tool was busy, Select All and Invert leave the selection tool current.
TEST_F(MainWindowSelectionXvfbAccess, SelectAllAndInvertChooseTheSelectionTool)
{
    const Fixture f = build();
    for (QAction *Ui_MainWindow::*action : {&Ui_MainWindow::actionSelect_All, &Ui_MainWindow::actionInvert_Selection}) {
        // Set again on each pass, since the command before has switched to the selection tool. The
        // check after it makes sure that the starting tool is really another one.
        view->setTool(ScissorTool::kToolId);
        ASSERT_EQ(dynamic_cast<SelectionTool *>(view->tool.get()), nullptr);
        trigger(action);
        EXPECT_NE(dynamic_cast<SelectionTool *>(view->tool.get()), nullptr);
    }
    // Select All took everything but the hidden shape, so inverting that leaves the hidden one
    // alone.
    EXPECT_EQ(selected(), QList<Shape *>{f.hidden}) << "all but the hidden shape, then the rest";
}

// Ctrl+A belongs to the toolbar field that has the focus: its text, not the shapes.
TEST_F(MainWindowSelectionXvfbAccess, CtrlAInAToolbarFieldSelectsTheFieldsText)
{
    const Fixture f = build();
    window->setSelection({f.inside});
    const QList<QXYControl *> pairs = window->ui->tbNumericEdits->findChildren<QXYControl *>();
    ASSERT_FALSE(pairs.isEmpty());
    QNumEntry *field = pairs.first()->xEntry();
    ASSERT_NE(field, nullptr);
    // A disabled widget cannot take the focus, and a disabled parent disables its children, so
    // both are enabled whatever the selection allows.
    field->setEnabled(true);
    field->parentWidget()->setEnabled(true);
    window->activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, kShownMs));
    QLineEdit *edit = field->lineEdit();
    // Taking the focus may already select the text. It is cleared, and the text is checked not to
    // be empty, because otherwise the comparison after the key could hold without the shortcut
    // doing anything.
    edit->deselect();
    ASSERT_FALSE(edit->text().isEmpty());
    // Kept and compared later, not expected to be empty, so steps recorded before the key press do
    // not matter.
    const QStringList undoBefore = appGlobals.undoStack.undoNames();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), edit->text());
    // Cleared once more, so the menu entry has to select the text by itself.
    edit->deselect();
    // The menu's entry, taken while the field has the focus, does the same.
    window->ui->actionSelect_All->trigger();
    EXPECT_EQ(edit->selectedText(), edit->text());

    EXPECT_EQ(selected(), QList<Shape *>{f.inside});
    EXPECT_EQ(appGlobals.undoStack.undoNames(), undoBefore);
}

// Starts the program again with the tests above. The filter names the Access class because the
// tests are declared on it, and the starting test's own suite does not match, so it is not run a
// second time.
TEST(MainWindowSelectionXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowSelectionXvfbAccess.*"));
}
