// The stages the build calls that leave the plan as flattening made it: duplicate and layer
// checks that pass, one job-local layer group per setting, and no trimming, device
// adaptation, fill grouping, rasterising, pass-count reduction or finishing. A job of one Line
// sub-layer per layer needs nothing more.

#include "planning/CutBuilder.h"

#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "planning/LayerGroup.h"

#include <QProgressDialog>

#include <memory>

namespace {

// Where the rasterising stage's share of a pass ends.
constexpr int kRasterProgressEnd = 3000;

} // namespace

void CutBuilder::rasterizeLayers(Protocol *, const QList<GroupShape *> &, PathTree &,
                                 QProgressDialog *dialog, int progressBase)
{
    if (dialog)
        dialog->setValue(progressBase + kRasterProgressEnd);
}
