// The galvo settings dialog's lens-correction file and its calibrations: which rows a stored
// or newly chosen correction file takes over, the field-size adjustment and the single-axis
// scale calibration.
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "document/DeviceDefinition.h"
#include "laser/galvo/CorFile.h"
#include "ui/dialogs/CalibrateGalvoFieldDialog.h"
#include "ui/dialogs/CalibrateSingleAxisDialog.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/Ui_CalibrateGalvoFieldDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

const QString kJczType = QStringLiteral("JCZFiber");
const QString kTarvoType = QStringLiteral("TARVOFiber");
constexpr double kPercent = 100.0;
constexpr int kOpenOneFile = 0;

// The adjustment dialog's field boxes, in millimetres.
constexpr float kFieldMin = 10.0f, kFieldMax = 15000.0f, kFieldStep = 10.0f;
constexpr int kFieldPower = 2;

// Whether the device could mark with this file: a header it recognises and, where the header
// announces tables, tables that can be read.
bool usableCorrection(CorFile &cor)
{
    if (!cor.isValid())
        return false;
    if (!cor.hasTable())
        return true;
    QList<int16_t> x, y;
    return cor.getTables(x, y);
}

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

void DeviceSettingsDialog_Galvo::on_pbLoadCorFile_clicked()
{
    if (!device)
        return;
    const QStringList chosen =
        runFileDialog(this, tr("Load Correction File"), {tr("Correction File (*.cor)")}, nullptr,
                      QString(), kOpenOneFile, QString(), QString());
    // A name that is gone changes nothing; one that is there but is no file (a pipe, a folder,
    // a device) is refused below as a damaged file is, with the reason.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen.first()))
        return;
    const QString path = chosen.first();
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    // A refused file must not look loaded: the path box keeps the previous one, and says why.
    const auto refuse = [this, &path](const QString &reason) {
        MessageBoxes::installed().showWarningMessage(
            tr("Invalid correction file"),
            tr("'%1' is not a correction file this device can use.").arg(path)
                + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason),
            false, true);
    };

    if (device->Name == kJczType) {
        CorFile cor;
        cor.setPath(path);
        if (!usableCorrection(cor)) {
            refuse(cor.error);
            return;
        }
        f.leCorFilePath->setText(path);
        if (cor.hasTable()) {
            corGovernsScale = true;
            corScaleOverride = false;
            const double size = cor.fieldSize * double(appGlobals.deviceUnits.lengthFactor);
            f.sbPageWidth->setValue(size);
            f.sbPageHeight->setValue(size);
            f.sbG1_Scale->setValue(kPercent);
            f.sbG2_Scale->setValue(kPercent);
            for (QDoubleSpinBox *b : {f.sbG1_Bulge, f.sbG1_Skew, f.sbG1_Trapezoid, f.sbG2_Bulge,
                                      f.sbG2_Skew, f.sbG2_Trapezoid})
                b->setValue(1.0);
            setFieldSizeEnabled(false);
        } else {
            f.sbG1_Bulge->setValue(cor.galvo1Bulge);
            f.sbG1_Skew->setValue(cor.galvo1Skew);
            f.sbG1_Trapezoid->setValue(cor.galvo1Trapezoid);
            f.sbG2_Bulge->setValue(cor.galvo2Bulge);
            f.sbG2_Skew->setValue(cor.galvo2Skew);
            f.sbG2_Trapezoid->setValue(cor.galvo2Trapezoid);
            corGovernsScale = false;
            setFieldSizeEnabled(true);
        }
        setCorrectionShapeRowsEnabled(false);
    } else if (device->Name == kTarvoType) {
        // The board reads the file itself, later and without a bound of its own: only a
        // regular file of a settings file's size is handed to it.
        FileReadResult read;
        if (!openRegularFile(path, kMaxSettingsFileBytes, read)) {
            refuse(read.reason);
            return;
        }
        f.leCorFilePath->setText(path);
        corGovernsScale = true;
        corScaleOverride = false;
        setScaleRowsEnabled(false);
        setFieldSizeEnabled(false);
        setCorrectionShapeRowsEnabled(false);
    }
}

void DeviceSettingsDialog_Galvo::on_pbClearCorFile_clicked()
{
    // The field size, the scale rows and the flags stay until the next show.
    form->leCorFilePath->clear();
    setCorrectionShapeRowsEnabled(true);
}

void DeviceSettingsDialog_Galvo::on_pbCalibrateField_clicked()
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const float current = float(f.sbPageWidth->value());
    const float s1 = float(f.sbG1_Scale->value() / kPercent);
    const float s2 = float(f.sbG2_Scale->value() / kPercent);

    CalibrateGalvoFieldDialog dialog(this);
    Ui_CalibrateGalvoFieldDialog &c = *dialog.ui();
    const DisplayUnits &u = appGlobals.deviceUnits;
    const QString suffix = QLatin1Char(' ') + u.lengthAbbrev;
    // The maximum is shown in the same units, so it takes the same range.
    for (QDoubleSpinBox *box : {c.sbCurrentField, c.sbNewField, c.sbMaximumField}) {
        u.setupLengthSpinBox(box, kFieldMin, kFieldMax, kFieldStep, kFieldPower);
        box->setSuffix(suffix);
    }
    const float maximum = current / std::max(s1, s2);
    dialog.currentField = dialog.newField = current;
    dialog.galvo1Scale = dialog.newGalvo1Scale = s1;
    dialog.galvo2Scale = dialog.newGalvo2Scale = s2;
    dialog.maximumField = maximum;
    c.sbMaximumField->setValue(maximum);
    {
        const QSignalBlocker block(c.sbNewField);
        c.sbNewField->setMaximum(maximum);
    }
    dialog.updateFields();
    if (dialog.exec() != QDialog::Accepted)
        return;
    f.sbPageWidth->setValue(dialog.newField);
    f.sbPageHeight->setValue(dialog.newField);
    f.sbG1_Scale->setValue(double(dialog.newGalvo1Scale) * kPercent);
    f.sbG2_Scale->setValue(double(dialog.newGalvo2Scale) * kPercent);
}

void DeviceSettingsDialog_Galvo::calibrateAxis(int galvo)
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const bool isX = (galvo == 1 ? f.cbGalvo1IsX : f.cbGalvo2IsX)->isChecked();
    QDoubleSpinBox *scale = galvo == 1 ? f.sbG1_Scale : f.sbG2_Scale;
    const QString axis = isX ? tr("X axis") : tr("Y axis");
    CalibrateSingleAxisDialog dialog(this);
    dialog.SetTitleText((galvo == 1 ? tr("Calibrate Galvo 1 (%1)") : tr("Calibrate Galvo 2 (%1)"))
                            .arg(axis));
    dialog.SetCurrent(scale->value());
    // A measured size of 0 gives no answer; the box keeps its value then.
    if (dialog.exec() == QDialog::Accepted && dialog.adjusted() != 0.0)
        scale->setValue(dialog.adjusted());
}

void DeviceSettingsDialog_Galvo::on_pbCalibrateG1_clicked()
{
    calibrateAxis(1);
}

void DeviceSettingsDialog_Galvo::on_pbCalibrateG2_clicked()
{
    calibrateAxis(2);
}
