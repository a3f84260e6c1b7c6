/*
 * Tries out a closing of the selected open paths while the user moves the slider or switches the
 * mode. The constructor collects the paths once and makes a first run; each later change goes
 * through run again, which takes back the last trial, starts the job from the original outlines
 * and records the outcome as a new trial step. The applied flag tells whether there is a step to
 * take back, both for the next run and for Cancel.
 */
#include "ui/dialogs/CloseShapesWidget.h"

#include "core/AppGlobals.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "ui/mainwindow/MainWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 138;
// Display unit kinds 2 to 5 show lengths in inches.
constexpr int kFirstInchKind = 2;
constexpr int kLastInchKind = 5;

} // namespace

CloseShapesWidget::CloseShapesWidget(MainWindow *window) : QDialog(window)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();

    // Only the selected paths themselves: groups are not searched.
    for (Shape *shape : window->currentSelection().shapes) {
        if (shape->kind() == ShapeKind::Path && !shape->isClosed())
            job.sources.append(shape);
    }

    connect(hsTolerance, &QSlider::valueChanged, this, &CloseShapesWidget::on_hsTolerance_valueChanged);
    // clicked comes only from the button the user presses, so a change of mode gives one run;
    // toggled would come from both buttons.
    connect(rbMoveEndsTogether, &QRadioButton::clicked, this, &CloseShapesWidget::on_rbMoveEndsTogether_clicked);
    connect(rbJoinWithLine, &QRadioButton::clicked, this, &CloseShapesWidget::on_rbJoinWithLine_clicked);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Escape and closing the window cancel as the Cancel button does.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, &CloseShapesWidget::on_buttonBox_rejected);
    run();
}

void CloseShapesWidget::buildForm()
{
    setWindowTitle(tr("Close Paths"));
    resize(kWidth, kHeight);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Distance Threshold:"), this), 0, 0);
    // This text is replaced by run before the dialog is first shown.
    thresholdLabel = new QLabel(tr("0.5 mm"), this);
    grid->addWidget(thresholdLabel, 0, 1);
    hsTolerance = new QSlider(Qt::Horizontal, this);
    hsTolerance->setObjectName(QStringLiteral("hsTolerance"));
    hsTolerance->setRange(0, kSliderMax);
    hsTolerance->setValue(0);
    grid->addWidget(hsTolerance, 1, 0, 1, 2);
    auto *modes = new QHBoxLayout;
    rbMoveEndsTogether = new QRadioButton(tr("Move Ends Together"), this);
    rbMoveEndsTogether->setObjectName(QStringLiteral("rbMoveEndsTogether"));
    rbMoveEndsTogether->setChecked(true);
    rbJoinWithLine = new QRadioButton(tr("Join with Line"), this);
    rbJoinWithLine->setObjectName(QStringLiteral("rbJoinWithLine"));
    modes->addWidget(rbMoveEndsTogether);
    modes->addWidget(rbJoinWithLine);
    grid->addLayout(modes, 2, 0, 1, 2);
    resultsLabel = new QLabel(tr("Results:"), this);
    grid->addWidget(resultsLabel, 3, 0, 1, 2);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 4, 0, 1, 2);
}

// Slider 1 gives 0.05 squared, 0.0025 mm; slider 20 gives 1 squared, 1 mm; slider 100 gives 5
// squared, 25 mm.
float CloseShapesWidget::thresholdFor(int sliderValue)
{
    const float root = float(sliderValue) * kSliderStep;
    return root * root;
}

void CloseShapesWidget::run()
{
    // The previous trial has to go first: the job would otherwise start from paths it had already
    // closed, and a smaller threshold could not open them again.
    if (applied)
        step.undo();
    const float threshold = thresholdFor(hsTolerance->value());
    const DisplayUnits &units = appGlobals.displayUnits;
    // Only the label follows the display unit; the job below takes the threshold in mm either way.
    if (units.kind >= kFirstInchKind && units.kind <= kLastInchKind)
        thresholdLabel->setText(QString::asprintf("%1.5f in", double(threshold * units.lengthFactor)));
    else
        thresholdLabel->setText(QString::asprintf("%1.3f mm", double(threshold)));
    step.begin();
    job.run(threshold, rbMoveEndsTogether->isChecked());
    // What end returns decides whether the next run or Cancel has a step to undo.
    applied = step.end();
    resultsLabel->setText(tr("Found %1 open shapes, closed %2 shapes, %3 remain")
                              .arg(job.foundCount)
                              .arg(job.closedCount)
                              .arg(job.foundCount - job.closedCount));
}

void CloseShapesWidget::on_hsTolerance_valueChanged(int value)
{
    Q_UNUSED(value);
    run();
}

void CloseShapesWidget::on_buttonBox_rejected()
{
    if (applied)
        step.undo();
    // Cleared so that a second rejection cannot undo the same step again.
    applied = false;
}

void CloseShapesWidget::on_rbMoveEndsTogether_clicked()
{
    run();
}

void CloseShapesWidget::on_rbJoinWithLine_clicked()
{
    run();
}
