// The pages only some device types see: the import of a galvo laser's configuration file
// (page 4) and the flavour and communication options of a custom G-code device (page 7).

#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "core/DigitsToInt.h"
#include "core/MessageBoxes.h"
#include "laser/ConnectionKind.h"
#include "laser/GalvoConfigReader.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>

#include <cmath>

namespace {

const char *const kJczFiber = "JCZFiber";
const char *const kCustomGCode = "Custom GCode";
const char *const kDefaultFlavor = "grbl";
constexpr int kMillisecondsIndex = 1;
constexpr bool kDefaultToolStateAutomatic = true;
constexpr int kDefaultNetworkPort = 23; // Telnet

const char *const kGCodeFlavor = "GCodeFlavor";
const char *const kDwellIsMilliseconds = "DwellIsMilliseconds";
const char *const kSScale = "S_Scale";
const char *const kVariableLaserPower = "VariableLaserPower";
const char *const kToolStateIsAutomatic = "ToolStateIsAutomatic";
const char *const kUseHardwareFlow = "UseHardwareFlow";
const char *const kEnableDTR = "EnableDTR";
const char *const kIsTextBased = "IsTextBased";
const char *const kBaudRate = "BaudRate";
const char *const kTransferMode = "TransferMode";
const char *const kTargetBufferSize = "TargetBufferSize";
const char *const kNetworkPort = "NetworkPort";
const char *const kAllowComms = "AllowComms";

const char *const kFlavorKeys[] = {kGCodeFlavor,     kDwellIsMilliseconds, kSScale,
                                   kVariableLaserPower, kToolStateIsAutomatic, kUseHardwareFlow,
                                   kEnableDTR,       kIsTextBased,         kBaudRate,
                                   kTransferMode,    kTargetBufferSize,    kNetworkPort,
                                   kAllowComms};

// The stored answer when it has the option's JSON type, else the default.
bool storedBool(const QJsonObject &settings, const char *key, bool fallback)
{
    const QJsonValue value = settings.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

double storedNumber(const QJsonObject &settings, const char *key, double fallback)
{
    const QJsonValue value = settings.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

QString wizardTr(const char *text)
{
    return QCoreApplication::translate("NewDeviceWizard", text);
}

QString ezcadInstructions()
{
    return wizardTr("<html><head/><body style=\"font-family:'Segoe UI'; font-size:9pt;\">"
              "<p style=\"font-family:'MS Shell Dlg 2'; font-size:8.25pt;\">"
              "To configure settings manually, skip the import and click next.<br/>"
              "To Import existing EZCad configuration follow these steps:</p>"
              "<ul style=\"font-family:'MS Shell Dlg 2'; font-size:8.25pt;\">"
              "<li>Click the &quot;Import&quot; button below</li>"
              "<li>Navigate to EZCad application directory</li>"
              "<li>Open &quot;plug&quot; directory</li>"
              "<li>Select the correct markcfg file</li>"
              "<li>It is typically markcfg7</li>"
              "</ul></body></html>");
}

QString tarvoInstructions()
{
    return wizardTr("<html><head/><body style=\"font-family:'Segoe UI'; font-size:9pt;\">"
              "<p style=\"font-family:'MS Shell Dlg 2'; font-size:8.25pt;\">"
              "To configure settings manually, skip the import and click next.<br/>"
              "To Import existing TarvoDesk configuration follow these steps:</p>"
              "<ul style=\"font-family:'MS Shell Dlg 2'; font-size:8.25pt;\">"
              "<li>Click the &quot;Import&quot; button below</li>"
              "<li>Navigate to TarvoDesk application directory</li>"
              "<li>Open &quot;config&quot; directory if there is one</li>"
              "<li>Select the correct cfg file</li>"
              "<li>It is typically TarvoCAD.cfg or LmcPar.cfg</li>"
              "</ul></body></html>");
}

} // namespace

void NewDeviceWizard::setAnswerNumber(const QString &key, double value)
{
    answers.settings.insert(key, value);
}

void NewDeviceWizard::setAnswerBool(const QString &key, bool value)
{
    answers.settings.insert(key, value);
}

void NewDeviceWizard::initConfigImportPage()
{
    // Only the two fiber types reach this page.
    const bool ezcad = answers.deviceType == QLatin1String(kJczFiber);
    ui->pbImportConfig->setText(ezcad ? tr("Import EZCad Config") : tr("Import TarvoDesk Config"));
    ui->textEZCadSummary->setHtml(ezcad ? ezcadInstructions() : tarvoInstructions());
    // An earlier import may have hidden it.
    ui->lblStrongRecommend->show();
    setNextEnabled(true);
}

void NewDeviceWizard::on_pbImportConfig_clicked()
{
    const bool ezcad = answers.deviceType == QLatin1String(kJczFiber);
    std::unique_ptr<GalvoConfigReader> reader = makeGalvoConfigReader(answers.deviceType);
    if (!reader) {
        ui->textEZCadSummary->setPlainText(
            tr("Importing %1 configuration files is not available in this version yet. Click "
               "Next to skip this step; the laser can be set up in Device Settings.")
                .arg(ezcad ? QStringLiteral("EZCad") : QStringLiteral("TarvoDesk")));
        setNextEnabled(true);
        return;
    }
    const QString caption =
        ezcad ? tr("Import EZCad Device Config") : tr("Import TarvoDesk Device Config");
    const QString filter = ezcad ? tr("EZCad markcfg (markcfg*)") : tr("TarvoDesk config (*.cfg)");
    const QString folder = appGlobals.prefs ? appGlobals.prefs->LastImportPath : QString();
    int filterIndex = 0;
    const QStringList chosen = runFileDialog(this, caption, {filter}, &filterIndex, folder,
                                             MessageBoxes::OpenOneFile, QString(), QString());
    if (chosen.isEmpty())
        return;
    setNextEnabled(true);
    reader->load(chosen.first());
    if (!reader->accepted()) {
        // A file that could not be read says why in the summary pane; one that was read but
        // is no configuration leaves the instructions.
        if (const QString why = reader->summaryHtml(); !why.isEmpty())
            ui->textEZCadSummary->setHtml(why);
        return;
    }
    ui->textEZCadSummary->setHtml(reader->summaryHtml());
    ui->lblStrongRecommend->hide();
    if (!reader->problems().isEmpty()) {
        setNextEnabled(false);
        return;
    }
    // A second import starts afresh, so nothing of the first one's file survives it.
    answers.settings = QJsonObject();
    reader->apply(answers);
}

std::unique_ptr<CustomGCodeProfiles>
NewDeviceWizard::makeFlavorProfiles(const CustomGCodeBlocks &blocks) const
{
    return std::make_unique<CustomGCodeProfiles>(blocks);
}

void NewDeviceWizard::initFlavorPage()
{
    const ProtocolDescriptor *type = findProtocolDescriptor(answers.deviceType);
    if (!type || type->name != QLatin1String(kCustomGCode))
        return;
    const bool onNetwork =
        findConnectionKind(answers.connectionKind) && isNetworkKind(answers.connectionKind);

    const CustomGCodeBlocks blocks;
    const std::unique_ptr<CustomGCodeProfiles> profiles = makeFlavorProfiles(blocks);
    const QJsonValue storedFlavor = answers.settings.value(QLatin1String(kGCodeFlavor));
    const QString flavor =
        storedFlavor.isString() ? storedFlavor.toString() : QLatin1String(kDefaultFlavor);
    const int index = profiles->flavorIndex(flavor);
    // Unreadable profiles would give every flavour all-off settings, communication included;
    // the built-in record keeps communication on while the notice asks for every value.
    const bool loaded = profiles->profilesLoaded();
    const FlavorSettings defaults = loaded ? profiles->flavorSettings(index) : FlavorSettings();
    ui->lblFlavorDefaultsMissing->setVisible(!loaded);

    {
        const QSignalBlocker blocker(ui->cmbFlavor);
        if (ui->cmbFlavor->count() == 0) {
            for (int i = CustomGCodeDialect::kFirstFlavor; i <= CustomGCodeDialect::kLastFlavor; ++i)
                ui->cmbFlavor->addItem(CustomGCodeDialect::flavorName(i), i);
        }
        ui->cmbFlavor->setCurrentIndex(index - CustomGCodeDialect::kFirstFlavor);
    }
    if (ui->cmbDwellUnits->count() == 0) {
        ui->cmbDwellUnits->addItem(tr("seconds"));
        ui->cmbDwellUnits->addItem(tr("milliseconds"));
    }

    const QJsonObject &s = answers.settings;
    ui->cmbDwellUnits->setCurrentIndex(
        storedBool(s, kDwellIsMilliseconds, defaults.DwellIsMilliseconds) ? kMillisecondsIndex : 0);
    ui->sbSValueMax->setValue(int(std::trunc(storedNumber(s, kSScale, defaults.S_Scale))));
    ui->cbVarLaserPower->setChecked(
        storedBool(s, kVariableLaserPower, flavorSupportsVariablePower(blocks, index)));
    ui->cbToolStateAuto->setChecked(
        storedBool(s, kToolStateIsAutomatic, kDefaultToolStateAutomatic));
    ui->cbHardwareFlow->setChecked(storedBool(s, kUseHardwareFlow, defaults.UseHardwareFlow));
    ui->cbEnableDTR->setChecked(storedBool(s, kEnableDTR, defaults.EnableDTR));
    ui->cbTextBased->setChecked(storedBool(s, kIsTextBased, defaults.IsTextBased));
    const int baud = int(storedNumber(s, kBaudRate, defaults.BaudRate));
    for (int row = 0; row < ui->cbBaudRate->count(); ++row) {
        if (digitsToInt(ui->cbBaudRate->itemText(row)) == baud) {
            ui->cbBaudRate->setCurrentIndex(row);
            break;
        }
    }
    ui->cbTransferMode->setCurrentIndex(
        storedNumber(s, kTransferMode, defaults.TransferMode) != 0 ? 1 : 0);
    ui->sbTargetBuffer->setValue(int(storedNumber(s, kTargetBufferSize, defaults.TargetBufferSize)));
    ui->sbNetworkPort->setValue(int(storedNumber(s, kNetworkPort, kDefaultNetworkPort)));
    ui->grpComms->setChecked(storedBool(s, kAllowComms, defaults.AllowComms));

    // A network device has neither a DTR line nor a baud rate, only a port.
    ui->cbEnableDTR->setEnabled(!onNetwork);
    ui->cbBaudRate->setEnabled(!onNetwork);
    ui->sbNetworkPort->setEnabled(onNetwork);
}

void NewDeviceWizard::storeFlavorOptions()
{
    const ProtocolDescriptor *type = findProtocolDescriptor(answers.deviceType);
    if (!type || type->name != QLatin1String(kCustomGCode))
        return;
    // A flavour the profiles did not know leaves no current item, and that is stored as "".
    const int flavor = ui->cmbFlavor->currentIndex() < 0 ? 0 : ui->cmbFlavor->currentData().toInt();
    answers.settings.insert(QLatin1String(kGCodeFlavor), CustomGCodeDialect::flavorName(flavor));
    setAnswerBool(QLatin1String(kDwellIsMilliseconds),
                  ui->cmbDwellUnits->currentIndex() == kMillisecondsIndex);
    setAnswerNumber(QLatin1String(kSScale), ui->sbSValueMax->value());
    setAnswerBool(QLatin1String(kVariableLaserPower), ui->cbVarLaserPower->isChecked());
    setAnswerBool(QLatin1String(kToolStateIsAutomatic), ui->cbToolStateAuto->isChecked());
    setAnswerBool(QLatin1String(kUseHardwareFlow), ui->cbHardwareFlow->isChecked());
    setAnswerBool(QLatin1String(kEnableDTR), ui->cbEnableDTR->isChecked());
    setAnswerBool(QLatin1String(kIsTextBased), ui->cbTextBased->isChecked());
    setAnswerNumber(QLatin1String(kBaudRate), digitsToInt(ui->cbBaudRate->currentText()));
    setAnswerNumber(QLatin1String(kTransferMode), ui->cbTransferMode->currentIndex());
    setAnswerNumber(QLatin1String(kTargetBufferSize), ui->sbTargetBuffer->value());
    setAnswerNumber(QLatin1String(kNetworkPort), ui->sbNetworkPort->value());
    setAnswerBool(QLatin1String(kAllowComms), ui->grpComms->isChecked());
}

void NewDeviceWizard::on_cmbFlavor_currentIndexChanged(int)
{
    const int flavor = ui->cmbFlavor->currentIndex() < 0 ? 0 : ui->cmbFlavor->currentData().toInt();
    answers.settings.insert(QLatin1String(kGCodeFlavor), CustomGCodeDialect::flavorName(flavor));
    initFlavorPage();
}

void NewDeviceWizard::on_pbResetFlavorValues_clicked()
{
    for (const char *key : kFlavorKeys)
        answers.settings.remove(QLatin1String(key));
    on_cmbFlavor_currentIndexChanged(ui->cmbFlavor->currentIndex());
}
