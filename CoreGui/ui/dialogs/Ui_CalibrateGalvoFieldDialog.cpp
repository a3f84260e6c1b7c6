/*
 * Builds the widgets of the galvo field dialog in code and lays them out in one grid. Two helpers
 * make the repeated parts, a right-aligned label and a limited number box; setupUi() places them,
 * stores their pointers in the form's members and wires the buttons. No size or scale is computed
 * here: the greyed boxes show what other code puts in them.
 */
#include "ui/dialogs/Ui_CalibrateGalvoFieldDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int kFieldDecimals = 3;
// A spin box clamps to its range, so the field boxes start at 10.000 instead of 0, and a value of
// 1200 set from code becomes 1000.000.
constexpr double kFieldMin = 10.0, kFieldMax = 1000.0;
constexpr int kScaleDecimals = 4;
constexpr double kScaleMax = 500.0;
constexpr double kScaleStart = 100.0;

// Gives the free helper functions a static tr() that looks texts up under the dialog's name.
struct CalibrateGalvoFieldTexts
{
    Q_DECLARE_TR_FUNCTIONS(CalibrateGalvoFieldDialog)
};

QLabel *label(QDialog *dialog, const char *name, const char *text)
{
    auto *l = new QLabel(CalibrateGalvoFieldTexts::tr(text), dialog);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QDoubleSpinBox *box(QDialog *dialog, const char *name, int decimals, double min, double max,
                    const char *suffix, bool editable)
{
    auto *b = new QDoubleSpinBox(dialog);
    b->setObjectName(QLatin1String(name));
    // Set before the range, because the limits are rounded to the current number of decimals.
    b->setDecimals(decimals);
    b->setRange(min, max);
    b->setSuffix(QLatin1String(suffix));
    // Disabling stops typing and focus, but setValue() from code still works.
    if (!editable) {
        b->setEnabled(false);
        b->setReadOnly(true);
    }
    return b;
}

} // namespace

void Ui_CalibrateGalvoFieldDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CalibrateGalvoFieldDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(CalibrateGalvoFieldTexts::tr("Adjust Galvo Field Size"));
    auto *grid = new QGridLayout(dialog);

    lblNewField = label(dialog, "lblNewField", "New Field Size:");
    sbNewField = box(dialog, "sbNewField", kFieldDecimals, kFieldMin, kFieldMax, "mm", true);
    const QString newTip = CalibrateGalvoFieldTexts::tr(
        "Enter the size you would like to use, up to the maximum field size shown below");
    lblNewField->setToolTip(newTip);
    sbNewField->setToolTip(newTip);
    lblCurrentField = label(dialog, "lblCurrentField", "Current Field Size:");
    sbCurrentField = box(dialog, "sbCurrentField", kFieldDecimals, kFieldMin, kFieldMax, "mm", false);
    lblMaximumField = label(dialog, "lblMaximumField", "Maximum Field Size:");
    sbMaximumField = box(dialog, "sbMaximumField", kFieldDecimals, kFieldMin, kFieldMax, "mm", false);
    const QString maxTip = CalibrateGalvoFieldTexts::tr(
        "The maximum usable field size, based on your current field and scale factors");
    lblMaximumField->setToolTip(maxTip);
    sbMaximumField->setToolTip(maxTip);
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lblG1Scale = label(dialog, "lblG1Scale", "Adjusted Galvo 1 Scale:");
    sbG1Scale = box(dialog, "sbG1Scale", kScaleDecimals, 0.0, kScaleMax, "%", false);
    // Without this the box would start at 0, the lower end of its range.
    sbG1Scale->setValue(kScaleStart);
    lblG2Scale = label(dialog, "lblG2Scale", "Adjusted Galvo 2 Scale:");
    sbG2Scale = box(dialog, "sbG2Scale", kScaleDecimals, 0.0, kScaleMax, "%", false);
    sbG2Scale->setValue(kScaleStart);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    // Columns 0 and 3 are empty and stretch, so the rows stay centred.
    grid->addWidget(new QLabel(dialog), 0, 0);
    grid->addWidget(new QLabel(dialog), 0, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(lblNewField, 0, 1);
    grid->addWidget(sbNewField, 0, 2);
    grid->addWidget(lblCurrentField, 1, 1);
    grid->addWidget(sbCurrentField, 1, 2);
    grid->addWidget(lblMaximumField, 2, 1);
    grid->addWidget(sbMaximumField, 2, 2);
    grid->addWidget(line, 3, 1, 1, 2);
    grid->addWidget(lblG1Scale, 4, 1);
    grid->addWidget(sbG1Scale, 4, 2);
    grid->addWidget(lblG2Scale, 5, 1);
    grid->addWidget(sbG2Scale, 5, 2);
    // The buttons span the two stretching outer columns as well, so they use the full width of the
    // dialog.
    grid->addWidget(buttonBox, 7, 0, 1, 4);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Connects slots named on_<object name>_<signal> to the child of that name, so it has to
    // follow the creation and naming of the widgets above.
    QMetaObject::connectSlotsByName(dialog);
}
