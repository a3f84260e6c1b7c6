#pragma once
// The interval test on a bed of a given size in given display units, both put back afterwards,
// with a device that keeps no values of its own. A test sets the units and the bed, then calls
// show(); the dialog is built then, as its constructor reads the units.

#include "core/AppGlobals.h"
#include "core/geometry/Point2.h"
#include "document/DeviceDefinition.h"
#include "ui/testpatterns/IntervalTest.h"
#include "ui/testpatterns/Ui_IntervalTest.h"

#include <QCoreApplication>

#include <memory>

namespace testsupport {

class IntervalTestBed
{
public:
    IntervalTestBed() : savedWorkspace(appGlobals.workspace.workspaceSize), savedKind(appGlobals.deviceUnits.kind)
    {
        setBed({400.0f, 400.0f});
        setUnits(0);
    }
    ~IntervalTestBed()
    {
        dialog.reset();
        appGlobals.workspace.workspaceSize = savedWorkspace;
        appGlobals.deviceUnits.setKind(savedKind);
    }
    IntervalTestBed(const IntervalTestBed &) = delete;
    IntervalTestBed &operator=(const IntervalTestBed &) = delete;

    static void setBed(Point2 size) { appGlobals.workspace.workspaceSize = size; }
    static void setUnits(int kind) { appGlobals.deviceUnits.setKind(kind); }

    // A new dialog on the device (or on none), shown once; parent as the main window gives it.
    IntervalTest &show(bool withDevice = true, QWidget *parent = nullptr)
    {
        dialog = std::make_unique<IntervalTest>(parent);
        dialog->device = withDevice ? &device : nullptr;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    Ui_IntervalTest &ui() { return *dialog->form(); }

    DeviceDefinition device;
    std::unique_ptr<IntervalTest> dialog;

private:
    Point2 savedWorkspace;
    int savedKind;
};

} // namespace testsupport
