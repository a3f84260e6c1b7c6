// Cylinder correction's refusal of a design it cannot wrap: when it applies, the answers of
// its question, the valid strip it reports, and the undoable rectangle that shows the strip.
#include "ui/mainwindow/CylinderCorrectionCheck.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoGroup.h"
#include "support/FakeProtocol.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// A 50 mm cylinder 100 mm under the mirror of a 110 mm galvo field; designs are squares
// centred on the field. Each side reaches 90° less asin(25 / 125) of arc: 34.236 mm.
constexpr float kField = 110.0f;
constexpr float kCentre = 55.0f;
constexpr float kReach = 34.23596f;
constexpr float kReachTol = 1e-3f;
constexpr float kTooWide = 100.0f;
constexpr float kFits = 20.0f;
constexpr int32_t kLayer = 1;

struct CylinderScene
{
    explicit CylinderScene(float width)
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        protocol.galvo = true;
        protocol.cylinderCorrection = true;
        protocol.cylinder.enabled = true;
        auto *r = new RectShape;
        r->halfWidth = width / 2;
        r->halfHeight = width / 2;
        r->cutSetting = cutSettingAt(kLayer, false);
        r->setTransform(Matrix2x3::fromTranslation({kCentre, kCentre}));
        doc.addShape(r, true);
        design = {r};
        machine.protocol = &protocol;
        machine.deviceSize = {kField, kField / 2};
        machine.machineSize = {kField, kField};
    }
    ~CylinderScene()
    {
        appGlobals.undoStack.clear();
        appGlobals.selection->clear();
        appGlobals.document = nullptr;
    }
    CylinderScene(const CylinderScene &) = delete;
    CylinderScene &operator=(const CylinderScene &) = delete;

    LaserDocument doc;
    FakeProtocol protocol;
    CylinderCheckMachine machine;
    QList<Shape *> design;
};

const QString kTitle = QStringLiteral("Impossible Cylinder Correction");
const QStringList kButtons = {QStringLiteral("&Yes"), QStringLiteral("&No"),
                              QStringLiteral("&Show Valid Boundary")};

QString questionText(const QString &parameters)
{
    return QStringLiteral("With the given cylinder correction parameters (%1)\n"
                          "and the current design size and placement, it is impossible to output "
                          "the entire design.\nWould you like to continue anyway?\n\n"
                          "You may also click Show Valid Boundary to be shown the valid boundaries")
        .arg(parameters);
}

} // namespace

// Each answer of the question, and the cases that never ask. The box is the critical one with
// the third button as its default and Escape answer (a closed box answers that button).
TEST(CylinderCorrectionCheck, AnswersByCaseAndChoice)
{
    struct Case
    {
        const char *label;
        float width;
        bool ask;
        bool forceFail;
        std::optional<int> choice; // the button; none: Escape
        int result;
        bool asked;
        bool areaSet;
    };
    const Case cases[] = {
        {"fits", kFits, true, false, std::nullopt, CylinderCheck::Passes, false, false},
        {"too wide, Escape", kTooWide, true, false, std::nullopt, CylinderCheck::ShowValidArea, true, true},
        {"too wide, Yes", kTooWide, true, false, 0, CylinderCheck::ContinueAnyway, true, true},
        {"too wide, No", kTooWide, true, false, 1, CylinderCheck::Cancelled, true, true},
        {"too wide, Show", kTooWide, true, false, 2, CylinderCheck::ShowValidArea, true, true},
        {"too wide, not asked", kTooWide, false, false, std::nullopt, CylinderCheck::ImpossibleSilent, false, true},
        {"fits, forced", kFits, true, true, 0, CylinderCheck::ContinueAnyway, true, true},
        {"fits, forced, not asked", kFits, false, true, std::nullopt, CylinderCheck::ImpossibleSilent, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CylinderScene scene(c.width);
        ScriptedMessageBoxes boxes;
        if (c.choice)
            boxes.choiceAnswers = {*c.choice};
        InstalledMessageBoxes installed(boxes);
        const Rect2 untouched(-1, -1, 1, 1);
        Rect2 area = untouched;
        EXPECT_EQ(checkCylinderCorrection(scene.machine, scene.design, area, c.ask, c.forceFail),
                  c.result);
        if (c.asked) {
            const ScriptedMessageBoxes::Shown expected{
                QStringLiteral("critical"), kTitle,
                questionText(QStringLiteral("\u2300 50mm, mirror dist 100mm, X axis")), kButtons,
                kButtons[2]};
            EXPECT_EQ(boxes.shown, QList<ScriptedMessageBoxes::Shown>{expected});
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        if (c.areaSet) {
            // Along x the strip is the reach around the design's centre, over the whole height.
            EXPECT_NEAR(area.x, kCentre - kReach, kReachTol);
            EXPECT_NEAR(area.right(), kCentre + kReach, kReachTol);
            EXPECT_FLOAT_EQ(area.y, 0.0f);
            EXPECT_FLOAT_EQ(area.top(), kField);
        } else {
            EXPECT_EQ(area, untouched);
        }
    }
}

// The check stays out of the way of drivers and settings without correction.
TEST(CylinderCorrectionCheck, DoesNotApplyWithoutCorrection)
{
    struct Case
    {
        const char *label;
        bool protocol;
        bool supported;
        bool enabled;
        bool hasDevice; // without one the driver reports nothing
    };
    const Case cases[] = {
        {"no driver", false, true, true, true},
        {"driver without correction", true, false, true, true},
        {"correction off", true, true, false, true},
        {"nothing reported", true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CylinderScene scene(kTooWide);
        scene.protocol.cylinderCorrection = c.supported;
        scene.protocol.cylinder.enabled = c.enabled;
        scene.protocol.hasDevice = c.hasDevice;
        if (!c.protocol)
            scene.machine.protocol = nullptr;
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        Rect2 area;
        EXPECT_EQ(checkCylinderCorrection(scene.machine, scene.design, area, true, true),
                  CylinderCheck::Passes);
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
}

// The message gives the settings in display units and names the axis; along y the strip
// runs across the whole width.
TEST(CylinderCorrectionCheck, MessageUsesDisplayUnitsAndTheAxis)
{
    CylinderScene scene(kTooWide);
    scene.protocol.cylinder.axis = 1;
    scene.machine.units.setKind(2); // inches
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    Rect2 area;
    EXPECT_EQ(checkCylinderCorrection(scene.machine, scene.design, area, true, false),
              CylinderCheck::ShowValidArea);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text,
              questionText(QStringLiteral("\u2300 1.9685in, mirror dist 3.93701in, Y axis")));
    EXPECT_FLOAT_EQ(area.x, 0.0f);
    EXPECT_FLOAT_EQ(area.right(), kField);
    EXPECT_NEAR(area.y, kCentre - kReach, kReachTol);
}

// One undo step draws the strip on the first tool layer and selects it; undo takes both back.
TEST(CylinderCorrectionCheck, ShowingTheValidAreaIsOneUndoStep)
{
    CylinderScene scene(kTooWide);
    appGlobals.undoStack.clear();
    appGlobals.selection->setShapes(scene.design);
    const Rect2 area(10, 0, 60, 110);
    UndoGroup *step = showValidCorrectionArea(area);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Show Valid Correction Area")});
    EXPECT_EQ(scene.doc.shapeCount(), 2);
    auto *rect = dynamic_cast<RectShape *>(scene.doc.lastShape());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->cutSetting, cutSettingAt(kFirstToolSlot, false));
    EXPECT_EQ(rect->bounds(), area);
    EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{rect});

    appGlobals.undoStack.undo();
    EXPECT_EQ(scene.doc.shapeCount(), 1);
    EXPECT_EQ(appGlobals.selection->shapes, scene.design);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}
