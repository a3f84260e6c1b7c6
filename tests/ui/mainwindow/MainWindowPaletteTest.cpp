// The layer palette on the offscreen window: its buttons and icons, the current layer's check
// mark, and the assignment of the selection to a slot with the questions it asks.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CurrentCutIndex.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/LayerPaletteState.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QImage>
#include <QToolBar>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

namespace {

using testsupport::ScriptedMessageBoxes;

// The stored swatches are this program's own drawing: the test writes them again when run with
// KF_WRITE_PALETTE_PNGS set.
const QString kPngFolder = QStringLiteral(KF_TEST_DATA_DIR "/mainwindow/palette");
// Both points lie halfway up the left and right sides of the 10 by 10 rectangle that path()
// builds.
const QList<Point2> kManualTabs{Point2(0.0f, 5.0f), Point2(10.0f, 5.0f)};

// The fixed ARGB32 format lets pixels be read with their alpha and images be compared with ==,
// which reports images of different formats as unequal.
QImage iconImage(const QIcon &icon, QSize size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// swatch() and framed() use one size so that the two drawings of a slot can be compared pixel by
// pixel.
QImage swatch(int slot) { return iconImage(appGlobals.layerIcons.at(slot), QSize(60, 40)); }
QImage framed(int slot) { return iconImage(layerPaletteState().layerFrameIcons.at(slot), QSize(60, 40)); }

// Runs each test against a freshly built window, while the document, selection, undo stack and
// preferences are reached through appGlobals. The shapes a test adds therefore have to be taken
// out again in TearDown, and a test that changes a layer's tab mode puts it back itself.
class MainWindowPaletteTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // Undo names are compared as whole lists later, so a step left from before the test would
        // break those comparisons.
        appGlobals.undoStack.clear();
    }
    void TearDown() override
    {
        // The document is emptied while the window still exists, and the window goes before the
        // scratch folders, which are destroyed with the fixture.
        clearDocument();
        window.reset();
    }

    // The selection and the undo steps refer to shapes by pointer, so both are emptied before the
    // shapes are deleted. removeShape() takes the shape out of the document without freeing it,
    // which leaves the delete to this loop; the loop ends when firstShape() returns null.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    // Puts a heap-allocated shape on the slot's layer and into the document. Bitmaps take their
    // layer from the image variant of cutSettingAt(), other kinds from the plain one. The concrete
    // type is returned so that callers can go on using it, but clearDocument() does the deleting.
    template <typename T>
    T *add(T *shape, int slot)
    {
        shape->cutSetting = shape->kind() == ShapeKind::Bitmap ? cutSettingAt(slot, true) : cutSettingAt(slot, false);
        appGlobals.document->addShape(shape, true);
        return shape;
    }
    PathShape *path(int slot, bool manualTabs)
    {
        PathShape *p = add(fixtures::rect(0, 0, 10, 10).release(), slot);
        if (manualTabs)
            p->setTabPoints(kManualTabs, true);
        return p;
    }

    // Returning a list instead of one index makes a missing or a second check mark show up as a
    // mismatch.
    QList<int> checkedSlots() const
    {
        QList<int> out;
        for (int i = 0; i < window->paletteActions.size(); ++i) {
            if (window->paletteActions.at(i)->isChecked())
                out.append(i);
        }
        return out;
    }

    QAction *button(int slot) const { return window->paletteActions.at(slot); }

    // Members are destroyed in reverse order, so the window is declared after the two scratch
    // folders to go before them.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowPaletteTest, StartUpBuildsOneButtonPerSlotWithOnlyTheFirstChecked)
{
    const QList<QAction *> &actions = window->paletteActions;
    ASSERT_EQ(actions.size(), 32);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(actions.at(i)->isSeparator());
        // Slots count from 0 but tool names from 1: 29 gives "C29", 30 gives "T1" and 31 gives
        // "T2".
        const QString name = i < 30 ? QString::asprintf("C%02d", i) : QString::asprintf("T%d", i - 29);
        EXPECT_EQ(actions.at(i)->iconText(), name);
        EXPECT_EQ(actions.at(i)->iconText().startsWith('T'), i >= 30);
        EXPECT_EQ(window->ui->tbCutPalette->widgetForAction(actions.at(i))->toolTip(), name);
        // QIcon does not scale a stored pixmap up, so a result of the full 128 by 128 shows that
        // the icon can supply that size.
        EXPECT_EQ(iconImage(actions.at(i)->icon(), QSize(128, 128)).size(), QSize(128, 128));
    }
    EXPECT_EQ(checkedSlots(), QList<int>{0});
    EXPECT_EQ(appGlobals.currentCutIndex, 0);
    // The icon lists are indexed by slot, so they need exactly one entry for each toolbar action.
    EXPECT_EQ(appGlobals.layerIcons.size(), window->ui->tbCutPalette->actions().size());
    EXPECT_EQ(layerPaletteState().layerFrameIcons.size(), window->ui->tbCutPalette->actions().size());

    // Both lists are registered, each layer once.
    const QList<CutSetting *> &registry = layerPaletteState().cutSettingRegistry;
    // A set drops repeated pointers, so equal sizes mean that no layer is registered twice.
    std::set<CutSetting *> distinct(registry.begin(), registry.end());
    EXPECT_EQ(distinct.size(), size_t(registry.size()));
    for (const QList<CutSetting *> &list : {appGlobals.cutLayers, appGlobals.toolLayers})
        for (CutSetting *layer : list)
            EXPECT_TRUE(registry.contains(layer)) << layer->name.toStdString();

    const CutSetting &image = layerPaletteState().imageCutClipboard;
    EXPECT_EQ(image.constMainSubLayer().type, CutType::Image);
    EXPECT_EQ(image.constMainSubLayer().minPower, 20.0f);
    EXPECT_EQ(image.constMainSubLayer().maxPower, 20.0f);
    EXPECT_EQ(image.ditherMode, DitherMode::Stucki);
    EXPECT_EQ(image.dpi, 254.0f);
    EXPECT_EQ(layerPaletteState().cutClipboard.constMainSubLayer().type, CutSetting().constMainSubLayer().type);

    // Slots outside the palette leave the tooltips alone.
    window->updatePaletteToolTip(-1);
    // Valid slots run from 0 to 31, so -1 and 32 are the nearest values outside on either side.
    window->updatePaletteToolTip(32);
    EXPECT_EQ(window->ui->tbCutPalette->widgetForAction(actions.at(0))->toolTip(), QStringLiteral("C00"));
}

TEST_F(MainWindowPaletteTest, TheFramedSwatchIsClearOnItsRingAndOpaqueElsewhere)
{
    // The ring is three rows high at top and bottom but two columns wide at the sides, and starts
    // one pixel in from the edge. So (30, 2) and (1, 20) are clear, while (0, 2) is opaque: its
    // row is listed, but column 0 lies outside the ring.
    const std::set<int> ringRows{1, 2, 3, 36, 37, 38};
    const std::set<int> ringColumns{1, 2, 57, 58};
    for (int slot : {0, 14, 31}) {
        SCOPED_TRACE(slot);
        const QImage img = framed(slot);
        ASSERT_EQ(img.size(), QSize(60, 40));
        const QImage plain = swatch(slot);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= 1 && x <= 58 && y >= 1 && y <= 38;
                const bool clear = inside && (ringRows.count(y) || ringColumns.count(x));
                // ASSERT stops at the first wrong pixel, where EXPECT could report up to 2400 per
                // slot.
                ASSERT_EQ(qAlpha(img.pixel(x, y)), clear ? 0 : 255) << x << "," << y;
                if (!clear) {
                    // Clear pixels are left out because their alpha of 0 already differs from the
                    // plain swatch.
                    ASSERT_EQ(img.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(MainWindowPaletteTest, LabelsFollowTheSettingAndContrastWithTheSlotColour)
{
    // Counts exact matches, so glyph edge pixels blended with the background are not included. The
    // thresholds of 20 below ask for a visible label without fixing its shape.
    const auto countOf = [](const QImage &img, QRgb rgb) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == rgb;
        return n;
    };

    appGlobals.prefs->ShowPaletteLabels = false;
    // Changing the preference does not redraw icons already built, so they are rebuilt after each
    // change before being read.
    window->buildPaletteIcons();
    for (int slot = 0; slot < 32; ++slot) {
        SCOPED_TRACE(slot);
        const QRgb colour = layerSlot(slot)->color.rgba();
        EXPECT_EQ(countOf(swatch(slot), colour), 60 * 40);
    }

    appGlobals.prefs->ShowPaletteLabels = true;
    window->buildPaletteIcons();
    EXPECT_GT(countOf(swatch(0), qRgb(255, 255, 255)), 20);
    // The black label expected next depends on this light colour, so the test stops here if the
    // slot's colour changes.
    ASSERT_EQ(layerSlot(29)->color, QColor(0xff, 0xdb, 0x66));
    EXPECT_GT(countOf(swatch(29), qRgb(0, 0, 0)), 20);
    EXPECT_EQ(countOf(swatch(29), qRgb(255, 255, 255)), 0);
    // The label sits in the swatch's middle: the edge columns keep the slot colour.
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(swatch(29).pixel(0, y), layerSlot(29)->color.rgba());
        EXPECT_EQ(swatch(29).pixel(59, y), layerSlot(29)->color.rgba());
    }
}

TEST_F(MainWindowPaletteTest, SwatchesMatchTheStoredImagesDrawnWithLiberationSans)
{
    QFont font = window->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(64);
    // QFontInfo reports the family actually matched, not the one requested. Another font would
    // draw different glyphs and fail an exact image comparison.
    if (QFontInfo(font).family() != QStringLiteral("Liberation Sans"))
        GTEST_SKIP() << "Arial is answered by " << QFontInfo(font).family().toStdString()
                     << ", not Liberation Sans (fonts-liberation2)";
    const bool write = qEnvironmentVariableIsSet("KF_WRITE_PALETTE_PNGS");
    for (int slot : {0, 5, 30}) {
        SCOPED_TRACE(slot);
        const QString file = kPngFolder + QString::asprintf("/swatch_%02d.png", slot);
        // In a writing run the file is read back straight away, so the comparison below then
        // checks just the save and load round trip.
        if (write) {
            ASSERT_TRUE(swatch(slot).save(file));
        }
        QImage stored(file);
        ASSERT_FALSE(stored.isNull()) << file.toStdString();
        EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32), swatch(slot));
    }
}

TEST_F(MainWindowPaletteTest, AssignmentsAskTheirQuestionsAndRecordOneStepOrNothing)
{
    const QString toolTitle = QStringLiteral("Switch to Tool layer");
    const QString autoTitle = QStringLiteral("Switch to Automatic Tabs");
    struct Case
    {
        const char *label;
        int slot;
        // A function rather than a list, so that the shapes are created after the previous case's
        // shapes have been deleted.
        std::function<QList<Shape *>(MainWindowPaletteTest &)> select;
        // Replies in the order the questions come up; true is Yes.
        QList<bool> answers;
        QStringList questions;  // titles asked, in order
        bool recorded;          // one "Select new cut index" step
    };
    // Tool slots ask once per manual-tab shape, and one No abandons the whole assignment,
    // including shapes already answered Yes. A bitmap in the selection blocks a tool slot without
    // a question, even beside a path that could move.
    const Case cases[] = {
        {"C05 with nothing selected", 5, [](MainWindowPaletteTest &) { return QList<Shape *>(); }, {}, {}, true},
        {"T1 with a bitmap", 30,
         [](MainWindowPaletteTest &t) { return QList<Shape *>{t.path(0, false), t.add(new BitmapShape, 0)}; },
         {}, {}, false},
        {"T1 with two manual-tab shapes, No at the second", 30,
         [](MainWindowPaletteTest &t) { return QList<Shape *>{t.path(0, true), t.path(0, true)}; },
         {true, false}, {toolTitle, toolTitle}, false},
        {"T1 with two manual-tab shapes, Yes to both", 30,
         [](MainWindowPaletteTest &t) { return QList<Shape *>{t.path(0, true), t.path(0, true)}; },
         {true, true}, {toolTitle, toolTitle}, true},
        {"T1 with a group holding a manual-tab leaf, No", 30,
         [](MainWindowPaletteTest &t) {
             // Just the group is selected, and its first child has no manual tabs, so the single
             // question shows that the search goes down into children and finds the second one.
             auto *g = new GroupShape;
             PathShape *leaf = fixtures::rect(0, 0, 5, 5).release();
             leaf->cutSetting = cutSettingAt(0, false);
             leaf->setTabPoints(kManualTabs, true);
             g->addChild(fixtures::rect(0, 0, 5, 5).release(), false);
             g->addChild(leaf, false);
             return QList<Shape *>{t.add(g, 0)};
         },
         {false}, {toolTitle}, false},
        {"manual-tab colour slot with manual tabs", 6,
         [](MainWindowPaletteTest &t) { return QList<Shape *>{t.path(0, true)}; }, {}, {}, true},
        {"automatic-tab slot with manual tabs, No", 5,
         [](MainWindowPaletteTest &t) { return QList<Shape *>{t.path(0, true)}; }, {false}, {autoTitle}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        clearDocument();
        // The cases share one window, and a recorded case leaves its own slot current. Cases that
        // record nothing expect to find slot 0 still current and checked.
        setCurrentCutIndex(0);
        // Slot 5 is switched to automatic tabs for its "No" case; slot 6 keeps its manual setting,
        // which is why the same shape moves there without a question.
        cutSettingAt(5, false)->tabs.manualTabs = false;
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = c.answers;
        // Declared after boxes, so the installation ends before the object it refers to is
        // destroyed.
        testsupport::InstalledMessageBoxes installed(boxes);

        const QList<Shape *> shapes = c.select(*this);
        appGlobals.selection->setShapes(shapes);
        // Taken before the trigger, so that a refused assignment can be compared shape by shape
        // with the state it started from.
        QList<CutSetting *> layersBefore;
        QList<QList<Point2>> tabsBefore;
        for (Shape *s : shapes) {
            layersBefore.append(s->cutSetting);
            tabsBefore.append(s->activeTabs());
        }

        button(c.slot)->trigger();

        QStringList asked;
        for (const ScriptedMessageBoxes::Shown &s : boxes.shown) {
            asked.append(s.title);
            EXPECT_EQ(s.icon, QStringLiteral("warning"));
            EXPECT_EQ(s.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            EXPECT_EQ(s.defaultButton, QStringLiteral("No"));
        }
        // Comparing the full list catches a missing, extra or reordered question. "No at the
        // second" must show two titles, not stop after one.
        EXPECT_EQ(asked, c.questions);
        if (c.recorded) {
            EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Select new cut index")});
            EXPECT_EQ(appGlobals.currentCutIndex, c.slot);
            EXPECT_EQ(checkedSlots(), QList<int>{c.slot});
        } else {
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
            EXPECT_EQ(appGlobals.currentCutIndex, 0);
            EXPECT_EQ(checkedSlots(), QList<int>{0});
            for (int i = 0; i < shapes.size(); ++i) {
                EXPECT_EQ(shapes.at(i)->cutSetting, layersBefore.at(i));
                EXPECT_EQ(shapes.at(i)->activeTabs(), tabsBefore.at(i));
            }
        }
        // Restored because the layer belongs to shared state, not to this case.
        cutSettingAt(5, false)->tabs.manualTabs = true;
    }
}

TEST_F(MainWindowPaletteTest, YesToAutomaticTabsIsOneStepWhoseUndoBringsTheManualTabsBack)
{
    CutSetting *automatic = cutSettingAt(5, false);
    automatic->tabs.manualTabs = false;
    PathShape *shape = path(0, true);
    appGlobals.selection->setShapes({shape});
    ScriptedMessageBoxes boxes;
    boxes.yesNoAnswers = {true};
    testsupport::InstalledMessageBoxes installed(boxes);

    button(5)->trigger();
    // Has to be an ASSERT, since the next line reads entry 0.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.at(0).title, QStringLiteral("Switch to Automatic Tabs"));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Select new cut index")});
    EXPECT_EQ(shape->cutSetting, automatic);
    EXPECT_EQ(checkedSlots(), QList<int>{5});

    // One undo has to restore the layer, the tab points, their manual state and the check mark, as
    // the assignment recorded a single step.
    appGlobals.undoStack.undo();
    EXPECT_EQ(shape->cutSetting, cutSettingAt(0, false));
    EXPECT_TRUE(shape->activeTabsManual());
    EXPECT_EQ(shape->activeTabs(), kManualTabs);
    EXPECT_EQ(checkedSlots(), QList<int>{0});
    automatic->tabs.manualTabs = true;
}

TEST_F(MainWindowPaletteTest, UndoAndRedoMoveTheCheckMarkWithTheCurrentSlot)
{
    PathShape *shape = path(0, false);
    appGlobals.selection->setShapes({shape});
    // The current slot goes 0, 7, 31; two undos lead back through 7 to 0, and one redo returns to
    // 7.
    button(7)->trigger();
    button(31)->trigger();
    EXPECT_EQ(checkedSlots(), QList<int>{31});
    EXPECT_EQ(shape->cutSetting, cutSettingAt(31, false));
    appGlobals.undoStack.undo();
    EXPECT_EQ(checkedSlots(), QList<int>{7});
    EXPECT_EQ(shape->cutSetting, cutSettingAt(7, false));
    appGlobals.undoStack.undo();
    EXPECT_EQ(checkedSlots(), QList<int>{0});
    appGlobals.undoStack.redo();
    EXPECT_EQ(checkedSlots(), QList<int>{7});
    EXPECT_EQ(appGlobals.currentCutIndex, 7);

    // Triggering the checked button again keeps it checked, as one more step.
    button(7)->trigger();
    // Triggering a checked action outside an exclusive group toggles it off, so this guards
    // against the palette ending up with no check mark.
    EXPECT_EQ(checkedSlots(), QList<int>{7});
}

} // namespace
