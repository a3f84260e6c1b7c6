/*
 * Turns the state of the controls into settings for the placement, which rebuilds the copies in
 * the open document on nearly every change. The first copies appear in showEvent, so setShapes has
 * to be called before the dialog is shown. Either the count or the spacing leads, and updateCopies
 * writes the value found for the other one back into its box. OK lifts the copies out of the
 * document but leaves them listed in the placement, while after Cancel they stay until the
 * destructor clears them.
 */
#include "ui/dialogs/CopyAlongPathDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Spacings are in mm and scales in percent; the lower scale limit keeps a copy from shrinking to
// nothing.
constexpr int kMinCopies = 1;
constexpr int kDefaultCopies = 4;
constexpr double kMaxSpacingMm = 2000.0;
constexpr double kDefaultSpacingMm = 10.0;
constexpr int kSpacingDecimals = 2;
constexpr double kMinScalePercent = 1.0;
constexpr double kMaxScalePercent = 2000.0;
constexpr double kDefaultScalePercent = 100.0;

// The check boxes are drawn as on/off switches.
const char *const kSwitchStyle =
    "QCheckBox::indicator { width: 16px; height: 16px; }\n"
    "QCheckBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QCheckBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }\n"
    "QCheckBox::indicator:checked:hover { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QCheckBox::indicator:unchecked:hover { image: url(:/res/icons/switch-off-128-r.png); }\n";

// The name becomes the object name by which connectSlotsByName finds the box, so it has to match
// the middle part of the slot's name.
QCheckBox *switchBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setStyleSheet(QLatin1String(kSwitchStyle));
    return box;
}

} // namespace

CopyAlongPathDialog::CopyAlongPathDialog(QWidget *parent) : QDialog(parent)
{
    // The dialog needs its own object name too: on_CopyAlongPathDialog_accepted is connected
    // through it.
    setObjectName(QStringLiteral("CopyAlongPathDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("Copy Along Path"));
    resize(293, 193);

    rbCopies = new QRadioButton(tr("Number of Copies"), this);
    rbCopies->setObjectName(QStringLiteral("rbCopies"));
    rbCopies->setChecked(true);
    sbCopies = new QSpinBox(this);
    sbCopies->setObjectName(QStringLiteral("sbCopies"));
    sbCopies->setRange(kMinCopies, CopyAlongPath::kMaxCopies);
    sbCopies->setValue(kDefaultCopies);
    rbSpacing = new QRadioButton(tr("Space Between Copies"), this);
    rbSpacing->setObjectName(QStringLiteral("rbSpacing"));
    sbSpacing = new QDoubleSpinBox(this);
    sbSpacing->setObjectName(QStringLiteral("sbSpacing"));
    sbSpacing->setDecimals(kSpacingDecimals);
    sbSpacing->setRange(0.0, kMaxSpacingMm);
    sbSpacing->setValue(kDefaultSpacingMm);
    auto *mm = new QLabel(tr("mm"), this);
    cbRotateCopies = switchBox(tr("Rotate Copies"), "cbRotateCopies", this);
    cbScaleCopies = switchBox(tr("Scale Copies"), "cbScaleCopies", this);
    sbScale = new QDoubleSpinBox(this);
    sbScale->setObjectName(QStringLiteral("sbScale"));
    // Set before the value, since a new double spin box ends at 99.99 and would not take 100.
    sbScale->setRange(kMinScalePercent, kMaxScalePercent);
    sbScale->setValue(kDefaultScalePercent);
    cbIncVariableText = switchBox(tr("Auto-Increment variable text"), "cbIncVariableText", this);
    cbIncVariableText->setChecked(true);
    cbSelectResults = switchBox(tr("Select Results"), "cbSelectResults", this);
    cbSelectResults->setToolTip(tr("Select the resulting shapes"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto *grid = new QGridLayout;
    grid->addWidget(rbCopies, 0, 0);
    grid->addWidget(sbCopies, 0, 1);
    grid->addWidget(rbSpacing, 1, 0);
    grid->addWidget(sbSpacing, 1, 1);
    grid->addWidget(mm, 1, 2);
    grid->addWidget(cbRotateCopies, 2, 0);
    grid->addWidget(cbScaleCopies, 3, 0);
    grid->addWidget(sbScale, 3, 1);
    grid->addWidget(cbIncVariableText, 4, 0, 1, 3);
    grid->addWidget(cbSelectResults, 5, 0, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Comes last: the children must have their names by now, and the starting values set above
    // must not reach the slots, which would place copies before setShapes has run.
    QMetaObject::connectSlotsByName(this);
}

// Runs after OK as well as after Cancel, and acts on whatever the placement still holds by then.
CopyAlongPathDialog::~CopyAlongPathDialog()
{
    clearCopies();
}

void CopyAlongPathDialog::setShapes(Shape *source, PathShape *path)
{
    placement.setShapes(source, path);
}

void CopyAlongPathDialog::clearCopies()
{
    placement.clearCopies(appGlobals.document);
}

// Both numbers are handed over whatever the mode. The placement updates shownCount or
// shownSpacing, and the one that does not lead is then shown in its box.
void CopyAlongPathDialog::updateCopies()
{
    CopyAlongPathSettings s;
    s.countMode = rbCopies->isChecked();
    s.copies = sbCopies->value();
    s.spacing = float(sbSpacing->value());
    s.rotateCopies = cbRotateCopies->isChecked();
    s.scaleCopies = cbScaleCopies->isChecked();
    s.scalePercent = float(sbScale->value());
    s.incVariableText = cbIncVariableText->isChecked();
    placement.shownCount = s.copies;
    placement.shownSpacing = s.spacing;
    placement.updateCopies(s, appGlobals.document);
    if (s.countMode) {
        // Without the blocker the new value would reach on_sbSpacing_valueChanged, which would
        // switch the dialog to spacing mode and rebuild the copies a second time.
        const QSignalBlocker quiet(sbSpacing);
        sbSpacing->setValue(double(placement.shownSpacing));
    } else {
        // Blocked for the same reason: on_sbCopies_valueChanged would switch back to count mode.
        const QSignalBlocker quiet(sbCopies);
        sbCopies->setValue(placement.shownCount);
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

// The percentage needs both count mode and a ticked Scale Copies; the check box itself needs only
// count mode.
void CopyAlongPathDialog::enableScaleControls()
{
    const bool count = rbCopies->isChecked();
    cbScaleCopies->setEnabled(count);
    sbScale->setEnabled(count && cbScaleCopies->isChecked());
}

void CopyAlongPathDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    enableScaleControls();
    updateCopies();
}

// Runs inside accept, before the opener's exec returns, so the opener finds a document without the
// copies. A copy that is no longer in the document is skipped.
void CopyAlongPathDialog::on_CopyAlongPathDialog_accepted()
{
    // The copies stay with the dialog until the opener adds them back as one undo step.
    if (LaserDocument *doc = appGlobals.document) {
        for (Shape *copy : std::as_const(placement.results)) {
            if (doc->containsShape(copy))
                doc->removeShape(copy, true);
        }
    }
}

void CopyAlongPathDialog::on_rbCopies_clicked()
{
    enableScaleControls();
    updateCopies();
}

void CopyAlongPathDialog::on_rbSpacing_clicked()
{
    enableScaleControls();
    updateCopies();
}

// Editing the number selects its mode. setChecked does not emit clicked, so on_rbCopies_clicked
// stays quiet and the copies are rebuilt once.
void CopyAlongPathDialog::on_sbCopies_valueChanged(int)
{
    rbCopies->setChecked(true);
    enableScaleControls();
    updateCopies();
}

void CopyAlongPathDialog::on_sbSpacing_valueChanged(double)
{
    rbSpacing->setChecked(true);
    enableScaleControls();
    updateCopies();
}

void CopyAlongPathDialog::on_cbRotateCopies_stateChanged(int)
{
    updateCopies();
}

// The mode need not be looked at here, because the box is disabled outside count mode and cannot
// be clicked there.
void CopyAlongPathDialog::on_cbScaleCopies_stateChanged(int state)
{
    sbScale->setEnabled(state != Qt::Unchecked);
    updateCopies();
}

// With scaling off the percentage has no effect, so a rebuild would be wasted.
void CopyAlongPathDialog::on_sbScale_valueChanged(double)
{
    if (cbScaleCopies->isChecked())
        updateCopies();
}

void CopyAlongPathDialog::on_cbIncVariableText_clicked()
{
    updateCopies();
}

// Only records the choice; the placed copies do not depend on it, so nothing is rebuilt.
void CopyAlongPathDialog::on_cbSelectResults_stateChanged(int state)
{
    selectResults = state != Qt::Unchecked;
}
