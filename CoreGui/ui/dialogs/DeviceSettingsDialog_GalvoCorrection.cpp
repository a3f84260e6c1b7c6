// The galvo settings dialog's lens-correction file: which rows a stored correction file takes
// over.
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/CorFile.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kJczType = QStringLiteral("JCZFiber");
const QString kTarvoType = QStringLiteral("TARVOFiber");

} // namespace

void DeviceSettingsDialog_Galvo::setFieldSizeEnabled(bool enabled)
{
    form->sbPageWidth->setEnabled(enabled);
}

void DeviceSettingsDialog_Galvo::setScaleRowsEnabled(bool enabled)
{
    const Ui_DeviceSettingsDialog_Galvo &f = *form;
    for (QWidget *w : {static_cast<QWidget *>(f.lblG1_Scale), static_cast<QWidget *>(f.sbG1_Scale),
                       static_cast<QWidget *>(f.pbCalibrateG1), static_cast<QWidget *>(f.lblG2_Scale),
                       static_cast<QWidget *>(f.sbG2_Scale), static_cast<QWidget *>(f.pbCalibrateG2)})
        w->setEnabled(enabled);
}

void DeviceSettingsDialog_Galvo::setCorrectionShapeRowsEnabled(bool enabled)
{
    const Ui_DeviceSettingsDialog_Galvo &f = *form;
    for (QWidget *w : std::initializer_list<QWidget *>{
             f.lblG1_Bulge, f.sbG1_Bulge, f.lblG1_Skew, f.sbG1_Skew, f.lblG1_Trapezoid,
             f.sbG1_Trapezoid, f.lblG2_Bulge, f.sbG2_Bulge, f.lblG2_Skew, f.sbG2_Skew,
             f.lblG2_Trapezoid, f.sbG2_Trapezoid})
        w->setEnabled(enabled);
}

void DeviceSettingsDialog_Galvo::evaluateCorrectionFile()
{
    corGovernsScale = false;
    const QString type = device ? device->Name : QString();
    if (type == kJczType) {
        CorFile cor;
        cor.setPath(form->leCorFilePath->text());
        corGovernsScale = cor.isValid() && cor.hasTable();
    } else if (type == kTarvoType) {
        // The Tarvo board reads the file itself.
        corGovernsScale = true;
    }
    if (type == kTarvoType)
        setScaleRowsEnabled(false);
    // Every stored file fixes the field size it was made for.
    setFieldSizeEnabled(false);
    if (corGovernsScale) {
        bool stored = false;
        device->getBool(QStringLiteral("CorScaleOverride"), stored);
        corScaleOverride = stored;
    }
    setCorrectionShapeRowsEnabled(false);
}

void DeviceSettingsDialog_Galvo::on_pbClearCorFile_clicked()
{
    // The field size, the scale rows and the flags stay until the next show.
    form->leCorFilePath->clear();
    setCorrectionShapeRowsEnabled(true);
}
