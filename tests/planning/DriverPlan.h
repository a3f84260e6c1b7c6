#pragma once
// A plan for one driver with everything it is built in: the bed, the message boxes it may
// answer, its layer, document, ordering options and device. The caller sets the device and
// layer up and builds; the plan is cleared first, before the things it points at go.

#include "document/DeviceDefinition.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "planning/OrderingPass.h"

#include "support/ScriptedMessageBoxes.h"

#include "CutBuilderFixtures.h"

#include <memory>
#include <utility>

namespace fixtures {

template <typename Driver>
struct DriverPlan
{
    OrderingBed bed;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    PlanLayer layer;
    PlanDoc doc;
    PlanPrefs prefs;
    DeviceDefinition device;
    std::unique_ptr<Driver> protocol;
    CutBuilder plan; // last: goes first
    JobSetup setup;

    explicit DriverPlan(std::unique_ptr<Driver> driver) : protocol(std::move(driver)) { prefs.apply(); }
    ~DriverPlan() { plan.clear(); }
};

} // namespace fixtures
