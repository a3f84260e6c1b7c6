// The drawing tools' creation commands: what each shape is made with, and the mirror scale
// the current device's "MirrorX" and "MirrorY" settings give the kinds that mirror.

#include "document/undo/UndoCreateDualStar.h"
#include "document/undo/UndoCreateEllipse.h"
#include "document/undo/UndoCreatePolygon.h"
#include "document/undo/UndoCreateRect.h"
#include "document/undo/UndoCreateStar.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The two coordinates differ in size and sign, so a swapped or dropped axis shows up in the dx and
// dy checks.
const Point2 kCentre(12.0f, -7.0f);
// Full width and height. The shapes store halves, so the expected values are 4 and 2.5.
const Point2 kSize(8.0f, 5.0f);

class UndoCreatePrimitiveTest : public testing::Test
{
protected:
    // The make functions hand the commands no document, so appGlobals has to name one before the
    // first command is built.
    void SetUp() override
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
    }
    // Both pointers refer to objects that end with the test: the fixture's document and a device
    // local to a test body.
    void TearDown() override
    {
        appGlobals.device = nullptr;
        appGlobals.document = nullptr;
    }

    LaserDocument doc;
    testsupport::LaserEventRecorder recorder;
};

// One row per drawing tool. make returns a command that the caller owns, and mirrors says whether
// the device flags are expected to change that kind's scale.
struct Kind
{
    const char *label;
    bool mirrors;
    std::function<UndoCreatePrimitive *(const LayerPaletteEntry &)> make;
};

using Entry = const LayerPaletteEntry &;

// The order matters: the last test picks rect, polygon, star and dual star by the indexes 0, 2, 3
// and 4 and casts each shape to match. A row inserted before them would make those casts wrong.
const Kind kKinds[] = {
    {"rect", false, [](Entry e) { return new UndoCreateRect(kCentre, kSize, e, 0.5f); }},
    {"ellipse", false, [](Entry e) { return new UndoCreateEllipse(kCentre, kSize, e); }},
    {"polygon", true, [](Entry e) { return new UndoCreatePolygon(kCentre, kSize, e, 8); }},
    {"star", true, [](Entry e) { return new UndoCreateStar(kCentre, kSize, e, 7, 0.3f, 0.2f); }},
    {"dual star", true,
     [](Entry e) { return new UndoCreateDualStar(kCentre, kSize, e, 9, 0.3f, 0.6f, 0.2f); }},
};

} // namespace

TEST_F(UndoCreatePrimitiveTest, TheDeviceMirrorFlagsGiveTheMirroringKindsTheirScale)
{
    struct Device
    {
        const char *label;
        bool present;
        std::optional<bool> mirrorX; // unset: the key is missing
        std::optional<bool> mirrorY;
        float sx;
        float sy;
    };
    // The flags work in opposite senses: MirrorX set gives sx = -1, while MirrorY not set gives sy
    // = -1. Missing keys and a missing device therefore both give (1, -1), the same as two false
    // flags.
    const Device devices[] = {
        {"MirrorY only", true, false, true, 1.0f, 1.0f},
        {"neither flag", true, false, false, 1.0f, -1.0f},
        {"MirrorX only", true, true, false, -1.0f, -1.0f},
        {"both flags", true, true, true, -1.0f, 1.0f},
        {"keys missing", true, {}, {}, 1.0f, -1.0f},
        {"no device", false, {}, {}, 1.0f, -1.0f},
    };
    for (const Device &d : devices) {
        SCOPED_TRACE(d.label);
        DeviceDefinition device;
        // An unset optional writes nothing, so the command meets a missing key and not a stored
        // false.
        if (d.mirrorX)
            device.setBool(QStringLiteral("MirrorX"), *d.mirrorX);
        if (d.mirrorY)
            device.setBool(QStringLiteral("MirrorY"), *d.mirrorY);
        appGlobals.device = d.present ? &device : nullptr;
        for (const Kind &k : kKinds) {
            SCOPED_TRACE(k.label);
            std::unique_ptr<UndoCreatePrimitive> cmd(k.make(*layerSlot(4)));
            const Matrix2x3 &m = cmd->shape->transform;
            // A mirror shows only as a negative m11 or m22. The shear terms stay zero, and the
            // translation is the plain centre whatever the flags say.
            EXPECT_EQ(m.m11, k.mirrors ? d.sx : 1.0f);
            EXPECT_EQ(m.m22, k.mirrors ? d.sy : 1.0f);
            EXPECT_EQ(m.m12, 0.0f);
            EXPECT_EQ(m.m21, 0.0f);
            EXPECT_EQ(m.dx, kCentre.x);
            EXPECT_EQ(m.dy, kCentre.y);
        }
        // The device is local to this pass of the loop, so the global pointer must not outlive it.
        appGlobals.device = nullptr;
    }
}

TEST_F(UndoCreatePrimitiveTest, TheShapeTakesTheSlotsCutLayerItsHalfSizeAndItsKindValues)
{
    for (const int32_t slot : {0, 17, 29, 30}) {
        SCOPED_TRACE(slot);
        for (const Kind &k : kKinds) {
            SCOPED_TRACE(k.label);
            std::unique_ptr<UndoCreatePrimitive> cmd(k.make(*layerSlot(slot)));
            auto *p = static_cast<PrimitiveShape *>(cmd->shape);
            // This compares identity: the shape must refer to the slot's own cut setting, not to
            // an equal copy.
            EXPECT_EQ(p->cutSetting, cutSettingAt(slot, false));
            EXPECT_EQ(p->halfWidth, kSize.x * 0.5f);
            EXPECT_EQ(p->halfHeight, kSize.y * 0.5f);
            EXPECT_EQ(doc.lastShape(), p);
            EXPECT_FALSE(cmd->ownsShape);
            // Undo hands the shape from the document back to the command, so p stays valid only
            // until cmd goes at the end of this pass. The use count has to return to 0 for the
            // next kind.
            cmd->undo();
            EXPECT_FALSE(doc.containsShape(p));
            EXPECT_TRUE(cmd->ownsShape);
            EXPECT_EQ(cutSettingAt(slot, false)->useCount, 0);
        }
    }

    // These four commands stay alive and applied up to the end of the test, which is why slot 1
    // finishes with a use count of 4.
    std::unique_ptr<UndoCreatePrimitive> rect(kKinds[0].make(*layerSlot(1)));
    EXPECT_EQ(static_cast<RectShape *>(rect->shape)->cornerRadius, 0.5f);
    std::unique_ptr<UndoCreatePrimitive> polygon(kKinds[2].make(*layerSlot(1)));
    EXPECT_EQ(static_cast<PolygonShape *>(polygon->shape)->sides, 8);
    std::unique_ptr<UndoCreatePrimitive> star(kKinds[3].make(*layerSlot(1)));
    // The arguments 7, 0.3 and 0.2 all differ, so two values passed in the wrong order would be
    // noticed.
    const auto *s = static_cast<StarShape *>(star->shape);
    EXPECT_EQ(s->points, 7);
    EXPECT_EQ(s->ratio, 0.3f);
    EXPECT_EQ(s->bulge, 0.2f);
    std::unique_ptr<UndoCreatePrimitive> dual(kKinds[4].make(*layerSlot(1)));
    const auto *ds = static_cast<DualStarShape *>(dual->shape);
    EXPECT_EQ(ds->points, 9);
    EXPECT_EQ(ds->ratio, 0.3f);
    EXPECT_EQ(ds->ratio2, 0.6f);
    EXPECT_EQ(ds->bulge, 0.2f);
    EXPECT_EQ(cutSettingAt(1, false)->useCount, 4);
    EXPECT_EQ(layerSlot(1)->useCount, 4);
}
