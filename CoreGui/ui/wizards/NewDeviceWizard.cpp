#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/Protocol.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/HostAddressValidation.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/StatusWidget.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>

#include <cmath>
#include <memory>

namespace {

const char *const kWindowIcon = ":/res/icons/kerfora-square-256.png";
const char *const kUnitsKey = "Units";
const char *const kJczFiber = "JCZFiber";
const char *const kTarvoFiber = "TARVOFiber";
const char *const kCustomGCode = "Custom GCode";
// The device setting the TCP drivers read their port from.
const char *const kNetworkPortKey = "NetworkPort";
constexpr int kMinShowWidth = 640;
constexpr int kMinShowHeight = 480;

QString selectedName(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.size() == 1 ? selected.first()->data(Qt::UserRole).toString() : QString();
}

} // namespace

NewDeviceWizard::NewDeviceWizard(QWidget *parent)
    : QWizard(parent),
      networkKinds{ConnectionKindId::TCP, ConnectionKindId::UDP, ConnectionKindId::HTTP,
                   ConnectionKindId::TCP_R},
      ui(std::make_unique<Ui_NewDeviceWizard>())
{
    // The record's own defaults are those of an edited definition; a new device starts
    // without a connection and homing at start-up.
    answers.connectionKind = ConnectionKindId::None;
    answers.homeOnStartup = true;
    units.setKind(appGlobals.displayUnits.kind);

    ui->setupUi(this);
    setWindowIcon(QIcon(QLatin1String(kWindowIcon)));
    ui->tbAddress->setValidator([this](const QString &text) { return addressAcceptable(text); });
    ui->addressStatWidget->setStatus(tr("Invalid IP Address/Hostname"), StatusWidget::Warning);
    QMetaObject::connectSlotsByName(this);
    setNextEnabled(false);
}

NewDeviceWizard::~NewDeviceWizard() = default;

void NewDeviceWizard::setNextEnabled(bool on)
{
    if (QAbstractButton *next = button(QWizard::NextButton))
        next->setEnabled(on);
}

bool NewDeviceWizard::isFiberType(const QString &name) const
{
    return name == QLatin1String(kJczFiber) || name == QLatin1String(kTarvoFiber);
}

bool NewDeviceWizard::isNetworkKind(int32_t kind) const
{
    return networkKinds.contains(kind);
}

uint16_t NewDeviceWizard::defaultTypePort() const
{
    // Only a plain TCP link takes its port from the device; the other network kinds use fixed
    // ports of their drivers.
    if (answers.connectionKind != ConnectionKindId::TCP)
        return 0;
    // The driver knows its port; one made for the question holds no device and opens nothing.
    const std::unique_ptr<Protocol> driver(createProtocol(answers.key));
    uint16_t port = 0;
    if (!driver || !driver->GetTCPPort(port))
        return 0;
    return port;
}

bool NewDeviceWizard::addressAcceptable(const QString &text) const
{
    if (typePort == 0)
        return isValidHostAddress(text);
    QString host;
    uint16_t port = 0;
    return splitHostAndPort(text, host, port);
}

void NewDeviceWizard::takeAddressField()
{
    const QString text = ui->tbAddress->text();
    if (typePort == 0) {
        answers.address = text;
        return;
    }
    QString host;
    uint16_t port = 0;
    if (!splitHostAndPort(text, host, port))
        return;
    answers.address = host;
    if (port != 0) {
        // The field keeps the address and the box shows the port, as if typed there.
        ui->sbAddressPort->setValue(port);
        ui->tbAddress->setTextValidated(host);
    }
}

int NewDeviceWizard::nextAfterTypePage(const QString &name) const
{
    if (name.isEmpty())
        return kPageSubDevice;
    const ProtocolDescriptor *type = findProtocolDescriptor(name);
    if (!type || type->connectionKinds.size() != 1)
        return kPageConnection;
    // The type's one kind is what validating the page records; reading it from the type keeps
    // the answer the same before validation, when the framework asks for its buttons.
    const int32_t kind = type->connectionKinds.first();
    if (findConnectionKind(kind) && isNetworkKind(kind))
        return kPageAddress;
    if (isFiberType(name) && !skipConfigImport)
        return kPageConfigImport;
    return kPageName;
}

int NewDeviceWizard::nextId() const
{
    const bool fiber = isFiberType(answers.deviceType);
    switch (currentId()) {
    case kPageDevice:
        return nextAfterTypePage(selectedName(ui->lwDevices));
    case kPageSubDevice:
        return nextAfterTypePage(selectedName(ui->lwSubDevices));
    case kPageConnection: {
        if (fiber && !skipConfigImport)
            return kPageConfigImport;
        const int32_t kind = answers.connectionKind;
        if (!findConnectionKind(kind) || isNetworkKind(kind))
            return kPageAddress;
        return kPageName;
    }
    case kPageAddress:
        return fiber && !skipConfigImport ? kPageConfigImport : kPageName;
    case kPageConfigImport:
        return kPageName;
    case kPageName:
        return fiber ? kPageSummary : kPageOrigin;
    case kPageOrigin:
        return selectedName(ui->lwDevices) == QLatin1String(kCustomGCode) ? kPageFlavor
                                                                          : kPageSummary;
    case kPageFlavor:
        return kPageSummary;
    default:
        return -1;
    }
}

float NewDeviceWizard::recordedLength(const QDoubleSpinBox *box, float recordedMm) const
{
    const double scale = std::pow(10.0, box->decimals());
    const double shownRecorded = std::round(double(recordedMm * units.lengthFactor) * scale) / scale;
    if (std::abs(box->value() - shownRecorded) < 0.5 / scale)
        return recordedMm;
    return float(box->value()) / units.lengthFactor;
}

bool NewDeviceWizard::validateCurrentPage()
{
    switch (currentId()) {
    case kPageDevice: {
        const QList<QListWidgetItem *> selected = ui->lwDevices->selectedItems();
        if (selected.size() != 1)
            return false;
        applyDeviceChoice(selected.first()->data(Qt::UserRole).toString());
        return true;
    }
    case kPageSubDevice: {
        const QList<QListWidgetItem *> selected = ui->lwSubDevices->selectedItems();
        if (!selected.isEmpty())
            applyDeviceChoice(selected.first()->data(Qt::UserRole).toString());
        return true;
    }
    case kPageName: {
        bool accept = true;
        const bool presetPage = ui->stackedWidget->currentWidget() == ui->pg_SelectArea;
        const QList<QListWidgetItem *> preset = ui->lwSizes->selectedItems();
        if (presetPage && !preset.isEmpty()) {
            const int packed = preset.first()->data(Qt::UserRole).toInt();
            answers.width = float(packed >> 16);
            answers.height = float(qint16(packed & 0xffff));
        } else if (presetPage) {
            // Whatever the size fields still hold was typed for another type; a type with
            // presets takes one of its own.
            accept = false;
        } else if (const ProtocolDescriptor *type = findProtocolDescriptor(answers.key);
                   type && type->sizeFixed && type->defaultWidth != 0 && type->defaultHeight != 0) {
            // The locked fields show the type's bed; it is taken whole, not back from inches.
            answers.width = type->defaultWidth;
            answers.height = type->defaultHeight;
        } else {
            answers.width = recordedLength(ui->sbSizeX, answers.width);
            answers.height = recordedLength(ui->sbSizeY, answers.height);
        }
        answers.displayName = ui->leDevName->text();
        rememberedName = answers.displayName;
        int kind = ui->rbMmSec->isChecked() ? 0 : 1;
        if (ui->rbInSec->isChecked())
            kind = 2;
        if (ui->rbInMin->isChecked())
            kind = 3;
        if (ui->rbMixedUnitsSec->isChecked())
            kind = 4;
        if (ui->rbMixedUnitsMin->isChecked())
            kind = 5;
        answers.settings.insert(QLatin1String(kUnitsKey), kind);
        units.setKind(kind);
        return accept;
    }
    case kPageAddress:
        if (typePort != 0) {
            if (addressAcceptable(ui->tbAddress->text()))
                takeAddressField();
            answers.settings.insert(QLatin1String(kNetworkPortKey), ui->sbAddressPort->value());
        }
        return true;
    case kPageFlavor:
        storeFlavorOptions();
        return true;
    default:
        return true;
    }
}

void NewDeviceWizard::showEvent(QShowEvent *event)
{
    resize(sizeHint().expandedTo(QSize(kMinShowWidth, kMinShowHeight)));
    keyAtShow = answers.key;
    if (currentId() == kPageDevice) {
        const QList<QListWidgetItem *> selected = ui->lwDevices->selectedItems();
        if (!selected.isEmpty()) {
            QListWidgetItem *item = selected.first();
            item->setSelected(true);
            ui->lwDevices->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        }
        setNextEnabled(!selected.isEmpty());
    }
    QWizard::showEvent(event);
}

void NewDeviceWizard::on_NewDeviceWizard_currentIdChanged(int id)
{
    switch (id) {
    case kPageDevice:
        initDevicePage();
        break;
    case kPageConnection:
        initConnectionPage();
        break;
    case kPageAddress:
        initAddressPage();
        break;
    case kPageName:
        initNamePage();
        break;
    case kPageOrigin:
        initOriginPage();
        break;
    case kPageConfigImport:
        initConfigImportPage();
        break;
    case kPageFlavor:
        initFlavorPage();
        break;
    case kPageSummary:
        initSummaryPage();
        break;
    default:
        break;
    }
}

void NewDeviceWizard::on_lwDevices_itemSelectionChanged()
{
    if (listsUpdating)
        return;
    const QList<QListWidgetItem *> selected = ui->lwDevices->selectedItems();
    if (selected.size() == 1) {
        answers.key = selected.first()->data(Qt::UserRole).toString();
        ui->lblTip->setText(selected.first()->toolTip());
    } else {
        answers.key.clear();
        ui->lblTip->clear();
    }
    setNextEnabled(selected.size() == 1);
}

void NewDeviceWizard::on_lwDevices_doubleClicked(QModelIndex)
{
    if (QAbstractButton *next = button(QWizard::NextButton))
        next->click();
}

void NewDeviceWizard::on_lwSubDevices_itemSelectionChanged()
{
    if (listsUpdating)
        return;
    const QList<QListWidgetItem *> selected = ui->lwSubDevices->selectedItems();
    if (selected.size() == 1)
        answers.key = selected.first()->data(Qt::UserRole).toString();
    else
        answers.key.clear();
    setNextEnabled(selected.size() == 1);
}

void NewDeviceWizard::on_lwSubDevices_doubleClicked(QModelIndex)
{
    if (QAbstractButton *next = button(QWizard::NextButton))
        next->click();
}

void NewDeviceWizard::on_lw_Comms_itemSelectionChanged()
{
    if (listsUpdating)
        return;
    const QList<QListWidgetItem *> selected = ui->lw_Comms->selectedItems();
    if (selected.size() == 1) {
        answers.connectionKind = selected.first()->data(Qt::UserRole).toInt();
        if (const ConnectionKind *kind = findConnectionKind(answers.connectionKind))
            rememberedConnection = kind->displayName;
    } else {
        rememberedConnection.clear();
    }
    setNextEnabled(selected.size() == 1);
}

void NewDeviceWizard::on_lw_Comms_doubleClicked(QModelIndex)
{
    if (QAbstractButton *next = button(QWizard::NextButton))
        next->click();
}

void NewDeviceWizard::on_tbAddress_lineEditChanged(bool isValid, KFLineEdit::Event event)
{
    if (isValid) {
        ui->addressStatWidget->hide();
        setNextEnabled(true);
        if (event == KFLineEdit::EditingDone)
            takeAddressField();
    } else {
        ui->addressStatWidget->show();
        setNextEnabled(false);
    }
}

void NewDeviceWizard::on_leDevName_textChanged(QString)
{
    setNextEnabled(namePageComplete());
}

void NewDeviceWizard::on_sbSizeX_valueChanged(double)
{
    setNextEnabled(namePageComplete());
}

void NewDeviceWizard::on_sbSizeY_valueChanged(double)
{
    setNextEnabled(namePageComplete());
}

void NewDeviceWizard::on_pbRL_clicked(bool)
{
    if (listsUpdating)
        return;
    answers.originRight = false;
    answers.originRear = true;
}

void NewDeviceWizard::on_pbRR_clicked(bool)
{
    if (listsUpdating)
        return;
    answers.originRight = true;
    answers.originRear = true;
}

void NewDeviceWizard::on_pbFL_clicked(bool)
{
    if (listsUpdating)
        return;
    answers.originRight = false;
    answers.originRear = false;
}

void NewDeviceWizard::on_pbFR_clicked(bool)
{
    if (listsUpdating)
        return;
    answers.originRight = true;
    answers.originRear = false;
}

void NewDeviceWizard::on_NewDeviceWizard_accepted()
{
    if (answers.key == keyAtShow)
        return;
    if (appGlobals.prefs) {
        answers.guid = appGlobals.prefs->newDeviceGuid();
    } else {
        // Without the program's preferences there is no device list to collide with.
        const AppPrefs empty;
        answers.guid = empty.newDeviceGuid();
    }
}

void NewDeviceWizard::on_cbAutoHome_clicked(bool checked)
{
    if (listsUpdating)
        return;
    answers.homeOnStartup = checked;
}

void NewDeviceWizard::unitsChanged()
{
    if (unitsUpdating)
        return;
    validateCurrentPage();
    initNamePage();
}

void NewDeviceWizard::on_rbMmMin_clicked()
{
    unitsChanged();
}

void NewDeviceWizard::on_rbMmSec_clicked()
{
    unitsChanged();
}

void NewDeviceWizard::on_rbInSec_clicked()
{
    unitsChanged();
}

void NewDeviceWizard::on_rbInMin_clicked()
{
    unitsChanged();
}

void NewDeviceWizard::on_rbMixedUnitsSec_clicked()
{
    unitsChanged();
}

void NewDeviceWizard::on_rbMixedUnitsMin_clicked()
{
    unitsChanged();
}

void NewDeviceWizard::UpdateUnits(int)
{
    unitsChanged();
}

void setWizardStartPage(QWizard *wizard, int pageId)
{
    if (wizard && wizard->page(pageId))
        wizard->setStartId(pageId);
}
