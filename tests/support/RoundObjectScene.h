#pragma once
// A galvo machine with cylinder correction for the round-object dialogs: a 110 mm field, the
// fake driver as the current protocol with the correction on, and a design on an output layer
// wider than the strip the correction can reach. Puts the globals back when it ends.

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "planning/CylinderWarp.h"
#include "support/FakeProtocol.h"

namespace testsupport {

struct RoundObjectScene
{
    static constexpr float kField = 110.0f;

    RoundObjectScene()
    {
        device.Name = QStringLiteral("Round objects");
        device.DisplayName = device.Name;
        device.Width = kField;
        device.Height = kField;
        savedWorkspace = appGlobals.workspace.workspaceSize;
        savedMachine = appGlobals.workspace.machineSize;
        appGlobals.workspace.workspaceSize = {kField, kField};
        appGlobals.workspace.machineSize = {kField, kField};
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        driver.galvo = true;
        driver.cylinderCorrection = true;
        driver.cylinder.enabled = true;
    }
    ~RoundObjectScene()
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.workspace.workspaceSize = savedWorkspace;
        appGlobals.workspace.machineSize = savedMachine;
    }
    RoundObjectScene(const RoundObjectScene &) = delete;
    RoundObjectScene &operator=(const RoundObjectScene &) = delete;

    // A 100 x 20 mm rectangle on layer 1 around (55, 55): wider than a 50 mm cylinder lets
    // the correction reach along x.
    static RectShape *addWideDesign()
    {
        auto *wide = new RectShape;
        wide->halfWidth = 50.0f;
        wide->halfHeight = 10.0f;
        wide->cutSetting = cutSettingAt(1, false);
        wide->setTransform(Matrix2x3::fromTranslation({55, 55}));
        appGlobals.document->addShape(wide, true);
        return wide;
    }

    // The strip the driver's present values reach for the design, as the check computes it.
    Rect2 expectedBoundary(const QList<Shape *> &design) const
    {
        const FakeProtocol::Cylinder &c = driver.cylinder;
        CylinderWarp warp(true, uint32_t(c.axis), c.diameter, c.convex, c.focus, kField);
        float rangeMin = 0.0f;
        float rangeMax = 0.0f;
        warp.measureRange(design, rangeMin, rangeMax);
        return warp.validBoundary(kField, kField);
    }

    DeviceDefinition device;
    FakeProtocol driver;
    Point2 savedWorkspace;
    Point2 savedMachine;
};

} // namespace testsupport
