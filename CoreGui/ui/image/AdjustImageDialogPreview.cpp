// The before/after views of AdjustImageDialog: the source image placed as it lies in the design,
// the target image the planner engraves, and the two kept at the same spot and zoom.
#include "ui/image/AdjustImageDialog.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "planning/ImageScanner.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/image/Ui_AdjustImageDialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QPolygonF>

#include <exception>

// Fills both views and sets them up from scratch; later refreshes of the processed view keep the
// user's position and zoom.
void AdjustImageDialog::DoFirstUpdate()
{
    UpdatePreview(true, true, true);
}

// The outputs are left untouched when there is no image or an exception is caught, so callers must
// initialise them; UpdatePreview passes an identity transform and zero sizes.
void AdjustImageDialog::SourceTransform(QTransform &transform, int &width, int &height)
{
    try {
        if (!bitmap || !bitmap->image || bitmap->image->isNull())
            return;
        const QImage source = *bitmap->image;
        const double w = source.width();
        const double h = source.height();
        // Image pixels to the bitmap's local millimetres (centred on its origin), then to the design.
        const QTransform toLocal = QTransform::fromScale(bitmap->width / w, bitmap->height / h)
                                   * QTransform::fromTranslate(-bitmap->halfWidth, -bitmap->halfHeight);
        // Qt applies the left factor first. For a 200 x 100 pixel image measuring 50 x 25 mm, with
        // halves of 25 and 12.5, the scale is 0.25 and pixel (200, 100) lands at (25, 12.5) before
        // the world transform is applied.
        const QTransform t = toLocal * bitmap->worldTransform().toQTransform();
        const QPolygonF corners = t.map(QPolygonF({QPointF(0, 0), QPointF(0, h), QPointF(w, 0), QPointF(w, h)}));
        // A rotated bitmap's origin need not be its leftmost or lowest point, so the extent comes
        // from all four mapped corners.
        const QRectF box = corners.boundingRect();
        // Moves the box to the origin, then mirrors y, so the placed image spans 0 to width across
        // and 0 to minus height down the y axis.
        transform = t * QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(1.0, -1.0);
        // The fraction is cut off: a box 50.7 wide reports 50.
        width = int(box.width());
        height = int(box.height());
    } catch (...) {
        qWarning() << "Unhandled exception in AdjustImageDialog::SourceTransform";
    }
}

// The source side is handled first because, without a reset, the processed view takes its zoom
// from the original view.
void AdjustImageDialog::UpdatePreview(bool source, bool processed, bool resetView)
{
    if (!bitmap || !setting)
        return;
    BitmapInteractionWidget *orig = ui->bmMapOriginal;
    BitmapInteractionWidget *proc = ui->bmMapProcessed;
    if (source) {
        const bool hasSource = bitmap->image && !bitmap->image->isNull();
        const QImage image = hasSource ? *bitmap->image : QImage();
        if (hasSource)
            ui->lblInputSize->setText(QString::asprintf("%d x %d", image.width(), image.height()));
        else
            ui->lblInputSize->clear();
        if (resetView) {
            QTransform transform;
            int w = 0;
            int h = 0;
            SourceTransform(transform, w, h);
            orig->setImageTransform(transform);
            if (hasSource)
                orig->setExtent(float(w), float(h), true);
            orig->setImage(image);
        } else {
            orig->updateImage(image);
        }
        orig->update();
    }
    if (processed) {
        QImage target;
        {
            ImageScanner scanner;
            // The interval comes from the effective setting, which may differ from the layer's
            // own. The image is copied out of the scanner's table, so it outlives the scanner at
            // the end of this block.
            scanner.GenerateTargetImage(bitmap, setting->effectiveSetting()->mainSubLayer().interval);
            const auto it = scanner.targets.constFind(bitmap);
            if (it != scanner.targets.constEnd())
                target = it->result;
        }
        // Counts failed renders too.
        ++renderCount;
        if (target.width() > 0 && target.height() > 0)
            ui->lblOutputSize->setText(QString::asprintf("%d x %d", target.width(), target.height()));
        else
            ui->lblOutputSize->setText(tr("Out of memory. Try decreasing the line interval or image size."));
        // Mirrors y in the same way as the last step of SourceTransform, so both views are the
        // same way up.
        proc->setImageTransform(QTransform::fromScale(1.0, -1.0));
        if (resetView) {
            proc->setImage(target);
        } else {
            proc->updateImage(target);
            // An empty target keeps the rectangle, so that the view comes back where it was.
            if (!target.isNull())
                proc->setExtent(float(target.width()), float(target.height()), false);
            // A changed interval changes the target's size, so extent and zoom are both set before
            // the view transform is worked out again.
            proc->zoom = orig->zoom;
            proc->updateViewTransform();
        }
        proc->update();
    }
}

void AdjustImageDialog::on_cbInvertDisplay_stateChanged(int state)
{
    // Set before the render and only on the view, so the bitmap's own values do not change. A
    // partly checked box counts as on.
    ui->bmMapProcessed->invertDisplay = state != Qt::Unchecked;
    UpdatePreview(false, true, false);
}

namespace {

// Moves the other view to what one announced; the other view does not announce it again.
void follow(BitmapInteractionWidget *view, const Point2 *centre, const float *zoom)
{
    // A null argument leaves that part of the view as it is, so one helper serves panning, zooming
    // and both together.
    if (centre)
        view->setCenterFraction(*centre);
    if (zoom)
        view->zoom = *zoom;
    // The zoom is assigned directly to the field, so the transform has to be brought up to date
    // here, once both values are in.
    view->updateViewTransform();
    view->update();
}

} // namespace

void AdjustImageDialog::orig_viewCenterChanged(const Point2 &centre)
{
    follow(ui->bmMapProcessed, &centre, nullptr);
}

void AdjustImageDialog::orig_viewScaleChanged(float zoom)
{
    follow(ui->bmMapProcessed, nullptr, &zoom);
}

void AdjustImageDialog::orig_viewCenterAndScaleChanged(const Point2 &centre, float zoom)
{
    follow(ui->bmMapProcessed, &centre, &zoom);
}

// The reverse direction of the slots above. The pair would call each other without end if the view
// being moved announced its change.
void AdjustImageDialog::proc_viewCenterChanged(const Point2 &centre)
{
    follow(ui->bmMapOriginal, &centre, nullptr);
}

void AdjustImageDialog::proc_viewScaleChanged(float zoom)
{
    follow(ui->bmMapOriginal, nullptr, &zoom);
}

void AdjustImageDialog::proc_viewCenterAndScaleChanged(const Point2 &centre, float zoom)
{
    follow(ui->bmMapOriginal, &centre, &zoom);
}
