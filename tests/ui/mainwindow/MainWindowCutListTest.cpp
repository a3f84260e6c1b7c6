// The cut-layer list on a real main window, offscreen: the speed and power text, rows built from
// the document's shapes, row widgets whose every change is one undo step, the wheel over a Mode
// box, linked layers, the two-way selection sync and the use-count check.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/CutCheckBox.h"
#include "ui/widgets/CutComboBox.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// Stands in for a device driver whose abilities are plain fields, so one object can be changed
// between table rows and the list asked again. As set here it honours no default speed or power
// and has one laser.
class ListProtocol : public testsupport::FakeProtocol
{
public:
    bool defaultSpeed = false;
    bool defaultPower = false;
    int lasers = 1;
    bool SupportsDefaultSpeed() override { return defaultSpeed; }
    bool SupportsDefaultPower() override { return defaultPower; }
    int GetLaserCount() override { return lasers; }
};

// A real main window with its outside inputs replaced: the keyboard modifiers and the project file
// dialog answer from fields. The using lines make three members callable from the tests.
class CutListWindow : public MainWindow
{
public:
    using MainWindow::applyDeviceToCutList;
    using MainWindow::detectedControllerModel;
    using MainWindow::updateUnitLabels;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Type numbers of the custom events that reached the window, in order of arrival. Creating the
    // window and changing layers may add some too, so a test clears the list just before the
    // action it watches.
    QList<int> events;

    bool event(QEvent *e) override
    {
        // QEvent::User is 1000, so Qt's own events stay out of the record: 1036 is noted, a paint
        // event is not. Noting comes before the base call and swallows nothing, so the window
        // still handles the event as usual.
        if (int(e->type()) >= 1000 && int(e->type()) < 1100)
            events << int(e->type());
        return MainWindow::event(e);
    }

    // One answer per project file dialog, in order; cancelled once they are used up.
    QList<QStringList> dialogAnswers;

protected:
    // The tests emit itemClicked directly, and that signal carries no keyboard state; a Shift
    // click is therefore played by setting this field first.
    Qt::KeyboardModifiers cutListClickModifiers() const override { return modifiers; }
    QStringList runProjectFileDialog(const QString &, const QStringList &, int *, const QString &, int,
                                     const QString &, const QString &) override
    {
        // Each dialog uses up one answer, so a test that saves and then opens must provide one for
        // each. An empty list reads as a cancelled dialog, and no dialog is shown that could block
        // the run.
        return dialogAnswers.isEmpty() ? QStringList() : dialogAnswers.takeFirst();
    }
};

// Layers, units, undo steps and the library live in appGlobals and outlast a single test. SetUp
// therefore brings them to a known state before the window is built, and TearDown puts them back
// after it is gone.
class MainWindowCutListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs; it
        // copes because resetting an empty window pointer does nothing.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The list's numbers are compared as text such as "12.5", so the decimal sign must not
        // depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        buildDefaultCutLayers();
        // With all counts at zero, the shapes a test draws account for the whole use count. A
        // leftover count would set off the mismatch message in the next rebuild.
        for (CutSetting *l : appGlobals.cutLayers)
            l->useCount = 0;
        for (CutSetting *l : appGlobals.toolLayers)
            l->useCount = 0;
        appGlobals.undoStack.clear();
        // Kind 0 is mm/s and kind 1 is mm/min, as the speed cases below show. Both are set before
        // the window is built, since its start-up already fits the columns to what they show.
        appGlobals.displayUnits.setKind(0);
        appGlobals.deviceUnits.setKind(0);
        window = std::make_unique<CutListWindow>();
        // Borrowed from the window's form: it dangles as soon as the window is reset.
        list = window->ui->tvCutSettings;
    }
    void TearDown() override
    {
        // Several tests leave the address of a local protocol here, and that object is already
        // destroyed when TearDown runs. The pointer has to go before the window's destructor could
        // follow it.
        appGlobals.protocol = nullptr;
        window.reset();
        appGlobals.undoStack.clear();
        appGlobals.cutLibrary.clear();
        appGlobals.displayUnits.setKind(0);
        appGlobals.deviceUnits.setKind(0);
        QLocale::setDefault(QLocale::c());
    }

    // The index is the slot in cutLayers, so colour(4) is the layer listed as "C04". Slots from
    // kFirstToolSlot on hold tool layers in the same list.
    static CutSetting *colour(int i) { return appGlobals.cutLayers.at(i); }
    // A rectangle on `layer`, counted; inside a group when one is given.
    static Shape *draw(CutSetting *layer, GroupShape *into = nullptr)
    {
        // Nothing here deletes the shape: it is handed to the group or the document. A test that
        // takes it out again with removeShape deletes it itself.
        auto *r = new RectShape;
        r->cutSetting = layer;
        // With a group given, the document is not told about the shape. The caller adds the
        // outermost group to the document once it is filled, and until then the shape yields no
        // row.
        if (into)
            into->addChild(r, false);
        else
            appGlobals.document->addShape(r, true);
        return r;
    }
    // Finds a layer's row by the layer address stored in column 0 and by the name shown there.
    // Both must agree, so a reused row that got the new address but kept the old text is not
    // found. Gives null for a layer without a row.
    QTreeWidgetItem *rowOf(const CutSetting *layer) const
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0) == layer->name
                && list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == qint64(intptr_t(layer)))
                return list->topLevelItem(i);
        }
        return nullptr;
    }
    CutCheckBox *box(const CutSetting *layer, int column) const
    {
        // The check box sits inside a container widget, hence the search among the cell's
        // children. A cell without a widget, or with one that holds no check box, gives null,
        // which the tests use to prove that a box is absent.
        QWidget *cell = list->itemWidget(rowOf(layer), column);
        return cell ? cell->findChild<CutCheckBox *>() : nullptr;
    }
    CutComboBox *mode(const CutSetting *layer) const
    {
        // Unlike the check boxes, the Mode box is itself the cell's widget. The cast gives null
        // where the cell is empty, as on tool rows and layers with several passes.
        return qobject_cast<CutComboBox *>(list->itemWidget(rowOf(layer), 2));
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<CutListWindow> window;
    QTreeWidget *list = nullptr;
};

TEST_F(MainWindowCutListTest, TheListHasSevenColumnsWithTheirHeaders)
{
    // Fatal, because the loop below reads the headers by index.
    ASSERT_EQ(list->columnCount(), 7);
    const QStringList headers = {" # ", "Layer", "Mode", "Spd/Pwr", "Output", "Show", "Air"};
    const QFontMetrics metrics(list->header()->font());
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(list->headerItem()->text(c), headers[c]);
        if (c == 0) // the form's width; the rebuilds leave the number column alone
            EXPECT_EQ(list->columnWidth(c), 30);
        else if (c < 6) // fitted to their contents by the start-up's unit refresh and every rebuild
            EXPECT_GE(list->columnWidth(c), metrics.horizontalAdvance(headers[c])) << c;
        else // the form stretches the last column over the rest of the dock
            EXPECT_GE(list->columnWidth(c), 50);
    }
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(MainWindowCutListTest, SpeedPowerDecimalsAndText)
{
    struct Decimals
    {
        float value;
        const char *text;
    };
    // One decimal is kept below 10 and where a tenth remains, none otherwise. The edges are the
    // rounding cases: 9.99 is still below 10 and so reads "10.0", while 19.96 rounds to 20 with no
    // tenth left and reads "20".
    const Decimals decimals[] = {{7.0f, "7.0"}, {12.5f, "12.5"}, {15.0f, "15"}, {150.0f, "150"},
                                 {19.96f, "20"}, {9.99f, "10.0"}, {0.0f, "0.0"}};
    for (const Decimals &d : decimals) {
        const QString shown = QLocale().toString(double(d.value), 'f', MainWindow::speedPowerDecimals(d.value));
        EXPECT_EQ(shown, QLatin1String(d.text)) << d.value;
    }

    struct Case
    {
        const char *label;
        int unitKind;    // the device's
        int displayKind; // the design's: sizes only
        float speed;
        float power1, power2;
        bool defaultSpeed, defaultPower1, defaultPower2;
        bool laser1, laser2;
        // Without protocol the global pointer is null, a case of its own: defaults then show their
        // numbers. supportsDefaults switches speed and power support together.
        bool protocol, supportsDefaults;
        int lasers;
        const char *text;
    };
    // Layer speeds are held in mm/s, so a mm/min device multiplies by 60: 100 reads 6000 and 20
    // reads 1200. With only the second laser on, its power is shown (55) if the protocol has two
    // lasers; with one laser the first power (20) stays. The "---" appears only where the protocol
    // can honour the default.
    const Case cases[] = {
        {"mm/s", 0, 0, 5.0f, 20.0f, 0, false, false, false, true, false, false, false, 1, "5.0 / 20"},
        {"100 mm/s in mm/min", 1, 0, 100.0f, 12.5f, 0, false, false, false, true, false, false, false, 1, "6000 / 12.5"},
        {"default speed and power honoured", 0, 0, 100.0f, 20.0f, 0, true, true, false, true, false, true, true, 1,
         "--- / ---"},
        {"defaults without a protocol show the numbers", 0, 0, 100.0f, 20.0f, 0, true, true, false, true, false, false,
         false, 1, "100 / 20"},
        {"defaults the protocol cannot honour", 0, 0, 100.0f, 20.0f, 0, true, true, false, true, false, true, false, 1,
         "100 / 20"},
        {"only the second laser on a two-laser protocol", 0, 0, 40.0f, 20.0f, 55.0f, false, true, false, false, true,
         true, true, 2, "40 / 55"},
        {"the second laser's default power", 0, 0, 40.0f, 20.0f, 55.0f, false, false, true, false, true, true, true, 2,
         "40 / ---"},
        {"only the second laser on a one-laser protocol", 0, 0, 40.0f, 20.0f, 55.0f, false, false, false, false, true,
         true, true, 1, "40 / 20"},
        // The quick settings and the G-code take the device's unit; a display in another
        // speed unit changes nothing here.
        {"a mm/s device under a mm/min display", 0, 1, 20.0f, 30.0f, 0, false, false, false, true, false, false,
         false, 1, "20 / 30"},
        {"a mm/min device under a mm/s display", 1, 0, 20.0f, 30.0f, 0, false, false, false, true, false, false,
         false, 1, "1200 / 30"},
    };
    ListProtocol protocol;
    for (const Case &c : cases) {
        appGlobals.deviceUnits.setKind(c.unitKind);
        appGlobals.displayUnits.setKind(c.displayKind);
        protocol.defaultSpeed = protocol.defaultPower = c.supportsDefaults;
        protocol.lasers = c.lasers;
        appGlobals.protocol = c.protocol ? &protocol : nullptr;
        // A fresh layer for each row, so no flag carries over from the row before. The pass is a
        // reference into it, so the assignments below change the layer itself.
        CutSetting layer;
        SubLayer &pass = layer.mainSubLayer();
        pass.speed = c.speed;
        pass.maxPower = c.power1;
        pass.maxPower2 = c.power2;
        pass.defaultSpeed = c.defaultSpeed;
        pass.defaultPower1 = c.defaultPower1;
        pass.defaultPower2 = c.defaultPower2;
        pass.enableLaser1 = c.laser1;
        pass.enableLaser2 = c.laser2;
        EXPECT_EQ(MainWindow::speedPowerText(&layer), QLatin1String(c.text)) << c.label;
    }
}

TEST_F(MainWindowCutListTest, SpeedsReadInTheDevicesUnitBeforeSavingAndAfterFileOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("speeds.kfpj2"));
    // Message boxes are answered by the script instead of waiting for a user, and recorded, so the
    // last line can show that saving and opening raised none.
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    // The device in mm/s under a display in mm/min, as adding a first G-code device leaves them.
    appGlobals.deviceUnits.setKind(0);
    // The two units differ on purpose: 20 mm/s would read 1200 if the list took the display's unit
    // instead of the device's.
    appGlobals.displayUnits.setKind(1);
    window->updateUnitLabels();
    CutSetting *layer = colour(1);
    layer->mainSubLayer().speed = 20.0f;
    layer->mainSubLayer().maxPower = 30.0f;
    draw(layer);
    window->rebuildCutList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("20 / 30"));

    window->dialogAnswers = {{path}};
    window->ui->action_Save->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    // The answer for Save has been used up, so Open needs its own.
    window->dialogAnswers = {{path}};
    window->ui->action_Open->trigger();
    ASSERT_NE(appGlobals.document, nullptr);
    ASSERT_EQ(appGlobals.document->filePath, path);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The same text as before saving shows that neither the speed nor the unit it is read in
    // changed on the way through the file. It is read from the list, not through the layer pointer
    // taken before Open.
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("20 / 30"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindowCutListTest, RowsFollowTheDocumentsShapesInCutOrder)
{
    draw(colour(4));
    draw(colour(2));
    // The priorities run against the order of drawing, so a list that merely followed the shapes
    // would put C04 first and fail.
    colour(2)->priority = 0;
    colour(4)->priority = 1;
    // Unused, however different from the defaults: no row.
    colour(9)->mainSubLayer().speed = 7.0f;
    // Ties with C02, which is in use. The tie must neither bring up a row now nor move C09 ahead
    // once it is used.
    colour(9)->priority = 0;
    window->rebuildCutList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "C02");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "C04");

    draw(colour(9));
    window->rebuildCutList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), "C09") << "a newly used layer goes behind the others";
    EXPECT_EQ(list->topLevelItem(2)->text(3), "7.0 / 20");
    // The rebuild writes the place back into the layer: C09 asked for 0, but behind the places 0
    // and 1 already taken it gets 2.
    EXPECT_EQ(colour(9)->priority, 2);

    // The image twin of a used slot shows that slot's tooltip.
    draw(appGlobals.toolLayers.at(4));
    window->rebuildCutList();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(3)->text(2), "Image");
    EXPECT_EQ(list->topLevelItem(3)->toolTip(0), "C04");
    EXPECT_EQ(list->topLevelItem(1)->toolTip(0), "C04");
}

TEST_F(MainWindowCutListTest, TwoPassLayerShowsMultiInModeAndSpeedPower)
{
    CutSetting *layer = colour(3);
    // A second pass is all it takes to make the layer "Multi"; one type or one speed could no
    // longer stand for the whole layer.
    layer->subLayers.append(SubLayer());
    draw(layer);
    window->rebuildCutList();
    QTreeWidgetItem *row = rowOf(layer);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), "Multi");
    EXPECT_EQ(row->text(3), "Multi");
    // The plain text takes the place of the Mode box, so no widget may be left in the cell to
    // cover it.
    EXPECT_EQ(list->itemWidget(row, 2), nullptr);
}

TEST_F(MainWindowCutListTest, EachRowBoxIsOneUndoStepThatUndoPutsBack)
{
    // A tool layer is needed beside the colour layer because the Frame box exists only on tool
    // rows, in the column where other rows show speed and power.
    CutSetting *tool = appGlobals.cutLayers.at(kFirstToolSlot);
    draw(colour(1));
    draw(tool);
    window->rebuildCutList();

    struct Case
    {
        const char *label;
        CutSetting *layer;
        int column;
        const char *step;
        // Reads the layer's value in the sense of its box. Show is the inverted one: the box is
        // ticked while hide is false.
        std::function<bool()> field;
    };
    CutSetting *c1 = colour(1);
    const Case cases[] = {
        {"Output", c1, 4, "Set cut output flag", [c1] { return c1->doOutput; }},
        {"Show", c1, 5, "Set cut hide flag", [c1] { return !c1->hide; }},
        {"Air", c1, 6, "Set cut run blower flag", [c1] { return c1->mainSubLayer().runBlower; }},
        {"Frame", tool, 3, "Set cut frame flag", [tool] { return tool->frame; }},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so the list of undo names must hold exactly the one step the
        // click made.
        appGlobals.undoStack.clear();
        CutCheckBox *b = box(c.layer, c.column);
        ASSERT_NE(b, nullptr) << c.label;
        const bool before = b->isChecked();
        // Box and layer must agree at the start; otherwise the comparisons with "before" would
        // prove nothing.
        ASSERT_EQ(c.field(), before) << c.label;
        b->click();
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QString::fromLatin1(c.step)}) << c.label;
        EXPECT_EQ(c.field(), !before) << c.label;
        appGlobals.undoStack.undo();
        EXPECT_EQ(c.field(), before) << c.label;
        // Looked up again, because the refresh after the undo may replace the cell's widget and
        // leave the old pointer dangling.
        b = box(c.layer, c.column);
        ASSERT_NE(b, nullptr) << c.label;
        EXPECT_EQ(b->isChecked(), before) << c.label << ": the undo's notification refreshes the row";
        EXPECT_FALSE(b->blocked) << c.label;
    }

    // The Mode box: one step, undone back to Line.
    appGlobals.undoStack.clear();
    CutComboBox *m = mode(c1);
    ASSERT_NE(m, nullptr);
    // The type doubles as the box's index, so the entries of the Mode box must stay in the order
    // of the CutType values.
    m->setCurrentIndex(CutType::Fill);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Set cut type"});
    EXPECT_EQ(c1->mainSubLayer().type, CutType::Fill);
    appGlobals.undoStack.undo();
    EXPECT_EQ(c1->mainSubLayer().type, CutType::Line);
    EXPECT_EQ(mode(c1)->currentIndex(), CutType::Line);
}

TEST_F(MainWindowCutListTest, ToolLayerHasAFrameBoxAndNoOutputOrAirBox)
{
    CutSetting *tool = appGlobals.cutLayers.at(kFirstToolSlot + 1);
    draw(tool);
    window->rebuildCutList();
    QTreeWidgetItem *row = rowOf(tool);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), "Tool");
    // Tool names count from 1, so the second tool slot is "T2".
    EXPECT_EQ(row->toolTip(0), "T2");
    ASSERT_NE(box(tool, 3), nullptr);
    EXPECT_EQ(box(tool, 3)->text(), "Frame");
    // The boxes exist on a tool row but are hidden. isHidden is asked rather than isVisible
    // because the window is never shown in this test, and isVisible would be false for every box.
    EXPECT_TRUE(box(tool, 4)->isHidden());
    EXPECT_TRUE(box(tool, 6)->isHidden());
    EXPECT_FALSE(box(tool, 5)->isHidden());
}

// A rebuild keeps the rows and points them at the layers anew: after the order changes, each
// row's boxes show and change their new layer, and a row that changes kind gets its kind's cells.
TEST_F(MainWindowCutListTest, RowsReusedByARebuildFollowTheirNewLayers)
{
    CutSetting *tool = appGlobals.cutLayers.at(kFirstToolSlot);
    CutSetting *fill = colour(2);
    fill->mainSubLayer().type = CutType::Fill;
    fill->doOutput = false;
    // Kept so that the shape can be taken out of the document at the end.
    Shape *toolShape = draw(tool);
    draw(fill);
    tool->priority = 0;
    fill->priority = 1;
    window->rebuildCutList();
    ASSERT_EQ(rowOf(tool), list->topLevelItem(0));
    ASSERT_EQ(box(tool, 3)->text(), "Frame");

    // Swapping the places makes the first row, built for a tool, serve a fill layer and the second
    // the reverse, so both changes of kind are covered by one rebuild.
    tool->priority = 1;
    fill->priority = 0;
    window->rebuildCutList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    ASSERT_EQ(rowOf(fill), list->topLevelItem(0));
    EXPECT_EQ(box(fill, 3), nullptr) << "no Frame box left on a layer with speed and power";
    EXPECT_EQ(list->topLevelItem(0)->text(3), "100 / 20");
    ASSERT_NE(mode(fill), nullptr);
    EXPECT_EQ(mode(fill)->currentIndex(), CutType::Fill);
    EXPECT_FALSE(box(fill, 4)->isChecked());
    EXPECT_FALSE(box(fill, 4)->isHidden());
    EXPECT_FALSE(box(fill, 6)->isHidden());
    EXPECT_EQ(mode(tool), nullptr);
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Tool");
    EXPECT_TRUE(box(tool, 4)->isHidden());

    appGlobals.undoStack.clear();
    // A box still tied to its former layer would change the tool here and leave the fill's output
    // off.
    box(fill, 4)->click();
    EXPECT_TRUE(fill->doOutput);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Set cut output flag"});
    box(tool, 3)->click();
    // The names come newest first: Frame was clicked last and stands in front.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), (QStringList{"Set cut frame flag", "Set cut output flag"}));

    // Fewer layers: the extra row goes.
    appGlobals.document->removeShape(toolShape, true);
    // Only after the document has let go of it; deleting it first would leave the document with a
    // dangling pointer.
    delete toolShape;
    window->rebuildCutList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(rowOf(fill), list->topLevelItem(0));
}

TEST_F(MainWindowCutListTest, WheelOverAModeBoxScrollsTheListAndKeepsTheType)
{
    // One row for each colour layer, far more than the 120 pixels set below can show, so that the
    // list has something to scroll.
    for (int i = 0; i < kColourLayerCount; ++i)
        draw(colour(i));
    window->resize(900, 500);
    window->show();
    list->setFixedHeight(120);
    window->rebuildCutList();
    // Layout and scroll range are settled by queued events. Without this the maximum read next
    // could still be 0.
    QApplication::processEvents();
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    const int before = list->verticalScrollBar()->value();

    CutComboBox *m = mode(colour(0));
    ASSERT_NE(m, nullptr);
    // The box must leave the wheel unaccepted: the window system then hands it on to the
    // widget below, the list's viewport. A synthesized event is not handed on, so the test
    // does that step itself (the run under a real X server turns a real wheel).
    const QPointF inside(m->width() / 2.0, m->height() / 2.0);
    // An angle of -120 is one notch of the wheel towards the user, which scrolls a list down.
    QWheelEvent wheel(inside, m->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(m, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    // The position for the second event comes from mapToParent, which is right for the viewport
    // only if the viewport is the box's direct parent.
    ASSERT_EQ(m->parentWidget(), list->viewport());
    const QPointF below = m->mapToParent(inside);
    QWheelEvent passedOn(below, m->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &passedOn);
    EXPECT_EQ(colour(0)->mainSubLayer().type, CutType::Line);
    EXPECT_EQ(m->currentIndex(), CutType::Line);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    // The list starts at the top, so one notch down must raise the value. Together with the
    // unchanged type and the empty undo list, this shows that the wheel moved the list and nothing
    // else.
    EXPECT_GT(list->verticalScrollBar()->value(), before);
}

TEST_F(MainWindowCutListTest, LinkedLayerHasItsModeAndAirBoxesDisabled)
{
    CutSetting entrySetting;
    // Set on the library entry only. The linked layer's own value is left alone, so the unticked
    // Air box must come from the entry.
    entrySetting.mainSubLayer().runBlower = false;
    CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("cut"),
                                                            QString(), entrySetting, false);
    ASSERT_NE(entry, nullptr);
    CutSetting *linked = colour(6);
    linked->LinkPath = entry->linkPath();
    draw(linked);
    // An unlinked layer for comparison: its boxes must stay enabled, so the link is what disables
    // the others.
    draw(colour(7));
    window->rebuildCutList();

    ASSERT_NE(mode(linked), nullptr);
    EXPECT_FALSE(mode(linked)->isEnabled());
    EXPECT_FALSE(box(linked, 6)->isEnabled());
    EXPECT_FALSE(box(linked, 6)->isChecked()) << "the air box shows the library entry's setting";
    EXPECT_TRUE(mode(colour(7))->isEnabled());
    EXPECT_TRUE(box(colour(7), 6)->isEnabled());
}

TEST_F(MainWindowCutListTest, ShiftClickAsksForTheLayersShapesAndAPlainClickDoesNot)
{
    draw(colour(1));
    window->rebuildCutList();
    QTreeWidgetItem *row = rowOf(colour(1));
    ASSERT_NE(row, nullptr);
    // Drops what the set-up recorded, so that only the clicks below count.
    window->events.clear();
    emit list->itemClicked(row, 0);
    EXPECT_FALSE(window->events.contains(1036));
    window->modifiers = Qt::ShiftModifier;
    // No event loop runs between this and the check, so the window must receive the event while
    // the signal is being handled; one merely posted would be missed.
    emit list->itemClicked(row, 0);
    EXPECT_TRUE(window->events.contains(1036));
}

TEST_F(MainWindowCutListTest, ShapeSelectionSelectsTheRowOfTheLayerItShares)
{
    draw(colour(1));
    draw(colour(2));
    // The outer group holds one rectangle and an inner group of two, all on C02, so finding the
    // shared layer takes a descent through both levels. The mixed group has one rectangle on C01
    // and one on C02 and so shares none.
    auto *outer = new GroupShape;
    auto *inner = new GroupShape;
    draw(colour(2), inner);
    draw(colour(2), inner);
    outer->addChild(inner, false);
    draw(colour(2), outer);
    appGlobals.document->addShape(outer, true);
    auto *mixed = new GroupShape;
    draw(colour(1), mixed);
    draw(colour(2), mixed);
    appGlobals.document->addShape(mixed, true);
    window->rebuildCutList();
    // Starts on the other layer's row, so that a sync that does nothing cannot pass for a correct
    // one.
    rowOf(colour(1))->setSelected(true);

    appGlobals.selection->setShapes({outer});
    // The list follows this event, so it is sent once the selection is complete.
    sendLaserEvent(LaserEventType::SelectionChanged);
    EXPECT_EQ(window->selectedCutSetting(), colour(2)) << "nested groups sharing one layer";

    list->clearSelection();
    // Back to C01, because the mixed group also contains C02: had the list stayed on C02, a wrong
    // switch to that layer would go unseen.
    rowOf(colour(1))->setSelected(true);
    appGlobals.selection->setShapes({mixed});
    sendLaserEvent(LaserEventType::SelectionChanged);
    EXPECT_EQ(window->selectedCutSetting(), colour(1)) << "a mixed group leaves the list alone";
    // The selection is global and TearDown does not clear it, so it must not keep pointing at this
    // test's shapes.
    appGlobals.selection->clear();
}

TEST_F(MainWindowCutListTest, UseCountMismatchIsLoggedAndNothingChanges)
{
    draw(colour(3));
    // Forced out of step: one shape uses the layer, but the count says 3. The rebuild counts the
    // shapes itself, reports 1 against 3, and leaves the stored count as it is.
    colour(3)->useCount = 3;
    testsupport::LogCapture log;
    window->rebuildCutList();
    EXPECT_TRUE(log.contains(QStringLiteral("RefCount mismatch - Calc'd: 1 vs actual: 3")));
    EXPECT_EQ(colour(3)->useCount, 3);
    EXPECT_NE(rowOf(colour(3)), nullptr);

    window->resetLayerUseCounts();
    EXPECT_EQ(colour(3)->useCount, 0);
    // The rectangle is still in the document, yet the row goes: after the reset the list is empty
    // until the next rebuild, and no layer is selected.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(window->selectedCutSetting(), nullptr);
}

TEST_F(MainWindowCutListTest, DeviceKindSetsTheAirColumnAndTheIntervalRange)
{
    struct Case
    {
        bool galvo;
        double min;
        int decimals;
    };
    // The galvo case comes first, so the second one also proves that the hidden Air column is
    // brought back and the finer interval range is undone.
    const Case cases[] = {{true, 0.001, 4}, {false, 0.01, 3}};
    ListProtocol protocol;
    for (const Case &c : cases) {
        protocol.galvo = c.galvo;
        appGlobals.protocol = &protocol;
        // Set by hand because no device is activated here; it must stay the opposite of the
        // protocol's galvo flag, or the two would describe different machines.
        window->isGantryDevice = !c.galvo;
        window->applyDeviceToCutList();
        EXPECT_EQ(list->isColumnHidden(6), c.galvo);
        EXPECT_DOUBLE_EQ(window->ui->sbInterval->minimum(), c.min);
        EXPECT_DOUBLE_EQ(window->ui->sbInterval->maximum(), 100.0);
        EXPECT_DOUBLE_EQ(window->ui->sbInterval->singleStep(), 0.01);
        EXPECT_EQ(window->ui->sbInterval->decimals(), c.decimals);
    }
}

} // namespace

// The air box tells the RDC644XG-LY controllers' high/low air apart, by the model the Ruida
// driver detected; every other driver keeps the on/off wording.
TEST_F(MainWindowCutListTest, TheAirTipFollowsTheDetectedRuidaModel)
{
    struct Case
    {
        bool ruida;
        int model;
        const char *tip;
    };
    // Models 6 and 7 get the high/low wording; 5 and 14 check that their neighbours and higher
    // numbers do not. The first row gives the number 6 to a driver that is not Ruida, where it
    // must have no effect.
    const Case cases[] = {
        {false, 6, "Enable/Disable air assist for this layer"},
        {true, 5, "Enable/Disable air assist for this layer"},
        {true, 6, "Set high/low air assist for this layer"},
        {true, 7, "Set high/low air assist for this layer"},
        {true, 14, "Enable/Disable air assist for this layer"},
    };
    CutSetting *layer = colour(1);
    draw(layer);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + (c.ruida ? " ruida" : " other"));
        Protocol_Ruida ruida;
        ruida.setModelIndex(c.model);
        testsupport::FakeProtocol other;
        // The cast gives both branches of the choice a common pointer type; without it the two
        // unrelated driver classes would not compile together.
        appGlobals.protocol = c.ruida ? static_cast<Protocol *>(&ruida) : &other;
        // -1 stands for "no Ruida model", so it can never be mistaken for one of the detected
        // numbers.
        EXPECT_EQ(window->detectedControllerModel(), c.ruida ? c.model : -1);
        // The tip is written when the row is filled, so a changed protocol shows only after a
        // rebuild.
        window->rebuildCutList();
        ASSERT_NE(box(layer, 6), nullptr);
        EXPECT_EQ(box(layer, 6)->toolTip(), QLatin1String(c.tip));
        // Both drivers end with this pass of the loop, so the global pointer is cleared before
        // they do.
        appGlobals.protocol = nullptr;
    }
}
