/*
 * Runs the shape optimiser live on a set of shapes, so the user sees the outcome while moving the
 * sliders. Each change first undoes the previous run and then starts again from the source shapes,
 * which keeps runs from piling up on each other or in the undo history. runRecorded tells whether
 * the top undo step belongs to this dialog. OK leaves the last run in place, while reject takes it
 * back. The owner must pass the shapes through setShapes, which makes the first run.
 */
#include "ui/dialogs/OptimizeShapesDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoStack.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Slider positions: up to 2.5 mm of smoothing and 0.2 mm of fit tolerance, starting where a
// cut outline of a scan or a trace usually settles.
constexpr int kMinStep = 1;
// The sliders start at 1, so a length of zero is reached only by clearing a check box.
constexpr int kMaxStep = 100;
constexpr int kDefaultSmoothStep = 4;
constexpr int kDefaultArcStep = 5;
constexpr int kDefaultLineStep = 5;
constexpr int kShownPrecision = 3;

} // namespace

OptimizeShapesDialog::OptimizeShapesDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Optimize Shapes"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    // Builds one option row and fills the three member pointers through references. The name
    // "Smooth" yields the object names cbSmooth, slSmooth and lbSmooth.
    const auto row = [this, grid](int at, const char *name, const QString &text, int value, bool on,
                                  QCheckBox *&box, QSlider *&slider, QLabel *&shown) {
        box = new QCheckBox(text, this);
        box->setObjectName(QStringLiteral("cb%1").arg(QLatin1String(name)));
        box->setChecked(on);
        slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("sl%1").arg(QLatin1String(name)));
        slider->setRange(kMinStep, kMaxStep);
        slider->setValue(value);
        shown = new QLabel(this);
        shown->setObjectName(QStringLiteral("lb%1").arg(QLatin1String(name)));
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, at, 0);
        grid->addWidget(slider, at, 1);
        grid->addWidget(shown, at, 2);
    };
    row(0, "Smooth", tr("Smooth source shapes"), kDefaultSmoothStep, false, cbSmooth, slSmooth, lbSmooth);
    row(1, "Arcs", tr("Fit shapes to arcs"), kDefaultArcStep, true, cbArcs, slArcs, lbArcs);
    row(2, "Lines", tr("Fit shapes to lines"), kDefaultLineStep, true, cbLines, slLines, lbLines);
    grid->setColumnStretch(1, 1);

    lbPoints = new QLabel(this);
    lbPoints->setObjectName(QStringLiteral("lbPoints"));
    lbPrimitives = new QLabel(this);
    lbPrimitives->setObjectName(QStringLiteral("lbPrimitives"));
    layout->addWidget(lbPoints);
    layout->addWidget(lbPrimitives);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected after the starting values are set, so building the dialog does not trigger a run.
    for (QCheckBox *box : {cbSmooth, cbArcs, cbLines})
        connect(box, &QCheckBox::toggled, this, [this] { rerun(); });
    for (QSlider *slider : {slSmooth, slArcs, slLines})
        connect(slider, &QSlider::valueChanged, this, [this] { rerun(); });
    showValues();
}

void OptimizeShapesDialog::setShapes(const QList<Shape *> &list)
{
    // Undone before the sources are replaced and counted, so a shape that is in both lists is
    // counted in its unoptimised state.
    undoLastRun();
    optimizer.sources = list;
    before = countsOf(list);
    rerun();
}

// QDialog also comes here for Escape and the title-bar close, so each of these ways out removes
// the preview.
void OptimizeShapesDialog::reject()
{
    undoLastRun();
    sendLaserEvent(LaserEventType::ViewChanged);
    QDialog::reject();
}

// Null entries and shapes without an outline path add nothing. Any primitive that is not cubic
// counts as a line.
OptimizeShapesDialog::Counts OptimizeShapesDialog::countsOf(const QList<Shape *> &shapes)
{
    Counts c;
    for (Shape *s : shapes) {
        const PathShape *outline = s ? s->outlinePath() : nullptr;
        if (!outline)
            continue;
        c.points += outline->vertCount();
        for (const PathPrimitive &p : outline->prims.items) {
            if (p.isCubic())
                ++c.curves;
            else
                ++c.lines;
        }
    }
    return c;
}

void OptimizeShapesDialog::rerun()
{
    undoLastRun();
    // An option that is off passes 0: no smoothing, and the fits at no tolerance.
    const float smooth = cbSmooth->isChecked() ? float(slSmooth->value()) * kSmoothMmPerStep : 0.0f;
    const float arcs = cbArcs->isChecked() ? float(slArcs->value()) * kArcMmPerStep : 0.0f;
    const float lines = cbLines->isChecked() ? float(slLines->value()) * kLineMmPerStep : 0.0f;
    // The flag must reflect what this run recorded: if it were set without a recorded step, the
    // next undoLastRun would take back an earlier edit of the user.
    runRecorded = optimizer.run(smooth, arcs, lines);
    showValues();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Does nothing when no run is recorded. Otherwise it undoes the top step of the shared stack, so
// nothing else may add a step while a run is recorded.
void OptimizeShapesDialog::undoLastRun()
{
    if (!runRecorded)
        return;
    UndoStack &stack = appGlobals.undoStack;
    stack.undo();
    // A run taken back is no step to redo: the dialog makes the next one itself.
    stack.clearRedo();
    runRecorded = false;
    optimizer.results.clear();
}

void OptimizeShapesDialog::showValues()
{
    const DisplayUnits &units = appGlobals.displayUnits;
    // The length shown follows the slider even when its option is switched off.
    const auto length = [&units](QSlider *slider, float mmPerStep) {
        return QStringLiteral("%1 %2")
            .arg(double(float(slider->value()) * mmPerStep * units.lengthFactor), 0, 'f', kShownPrecision)
            .arg(units.lengthAbbrev);
    };
    lbSmooth->setText(length(slSmooth, kSmoothMmPerStep));
    lbArcs->setText(length(slArcs, kArcMmPerStep));
    lbLines->setText(length(slLines, kLineMmPerStep));

    // Without a recorded run both sides show the same counts, as nothing has changed.
    const Counts after = runRecorded ? countsOf(optimizer.results) : before;
    lbPoints->setText(tr("%1 points  -=>  %2 points").arg(before.points).arg(after.points));
    lbPrimitives->setText(tr("%1 lines / %2 curves -=>  %3 lines / %4 curves")
                              .arg(before.lines)
                              .arg(before.curves)
                              .arg(after.lines)
                              .arg(after.curves));
}
