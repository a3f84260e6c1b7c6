/*
 * Stacks the machine settings window from top to bottom: property tree, status line, a grid of six
 * buttons, then OK and Cancel. The button() helper makes the six buttons alike, and setupUi()
 * places them and stores every part in a public member. OK and Cancel are the two actions
 * connected here, to accept() and reject().
 */
#include "ui/dialogs/Ui_MachineSettings.h"

#include "ui/widgets/PropertyTreeEditor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The texts' translation context, declared so that lupdate files them under it too.
struct MachineSettingsTexts
{
    Q_DECLARE_TR_FUNCTIONS(MachineSettings)
};

// Looks up the text and the tip under the MachineSettings context. A null tip leaves the button
// without a tooltip, as for pbLoadBackup.
QPushButton *button(QDialog *dialog, const char *name, const char *text, const char *tip)
{
    auto *b = new QPushButton(MachineSettingsTexts::tr(text), dialog);
    b->setObjectName(QLatin1String(name));
    if (tip)
        b->setToolTip(MachineSettingsTexts::tr(tip));
    return b;
}

} // namespace

void Ui_MachineSettings::setupUi(QDialog *dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("MachineSettings"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(MachineSettingsTexts::tr("Machine Settings"));

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    widget = new PropertyTreeEditor(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    // Stretch 1 sends extra window height to the tree, while the rows below keep their own height.
    verticalLayout->addWidget(widget, 1);

    lblStatus = new QLabel(dialog);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    verticalLayout->addWidget(lblStatus);

    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    pbSave = button(dialog, "pbSave", "Save to File", "Save settings to disk");
    pbCalibrate = button(dialog, "pbCalibrate", "Calibrate Axis", "Adjust axis step lengths automatically");
    pbRead = button(dialog, "pbRead", "Read", "Read settings from the controller");
    pbLoad = button(dialog, "pbLoad", "Load from File", "Load settings from a saved file");
    pbLoadBackup = button(dialog, "pbLoadBackup", "Load from Backup", nullptr);
    pbWrite = button(dialog, "pbWrite", "Write", "Write settings to the controller");
    gridLayout->addWidget(pbSave, 0, 1);
    gridLayout->addWidget(pbCalibrate, 0, 2);
    gridLayout->addWidget(pbRead, 0, 3);
    gridLayout->addWidget(pbLoad, 1, 1);
    gridLayout->addWidget(pbLoadBackup, 1, 2);
    gridLayout->addWidget(pbWrite, 1, 3);
    verticalLayout->addLayout(gridLayout);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Moves Write directly behind Read. The rest keep their creation order, which gives Save,
    // Calibrate, Read, Write, Load, Load from Backup.
    QWidget::setTabOrder(pbCalibrate, pbRead);
    QWidget::setTabOrder(pbRead, pbWrite);
}
