// The laser dock's device and port selectors: the port list of the current device, the device
// switch with its port restore, the serial port exclusions, the default device and the
// Start-From chooser.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/SerialPortList.h"
#include "planning/JobSetup.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceCutLayers.h"
#include "ui/prefs/DeviceDockStates.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "ui/widgets/QDynamicComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

namespace {

constexpr char kCommPortKey[] = "CommPort";
// The Start-From chooser's text is tinted by this much in one channel: green while the job
// runs in absolute coordinates, red while it runs from a position the user sets.
constexpr int kStartFromTintStep = 64;
constexpr int kChannelMax = 255;

bool isPlaceholderPort(const QString &data)
{
    return data == QLatin1String(MainWindow::kAutoPortData) || data == QLatin1String(MainWindow::kChoosePortData);
}

void addPlaceholder(QComboBox *combo, bool automatic)
{
    if (automatic)
        combo->addItem(MainWindow::tr("(Auto)", "software can make an automatic selection"),
                       QString::fromLatin1(MainWindow::kAutoPortData));
    else
        combo->addItem(MainWindow::tr("(Choose)", "user needs to choose an option"),
                       QString::fromLatin1(MainWindow::kChoosePortData));
}

// Adds a port item; the one showing `previous` becomes current without telling anyone.
void addPortItem(QComboBox *combo, const QString &text, const QString &data, const QString &previous)
{
    combo->addItem(text, data);
    if (text == previous) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

void logPort(const QSerialPortInfo &port, bool valid)
{
    qDebug().noquote() << "Port:" << port.portName();
    qDebug().noquote() << QStringLiteral("      Valid Candidate: ") + (valid ? QStringLiteral("true") : QStringLiteral("false"));
    qDebug().noquote() << "      PID:" << port.productIdentifier() << "VID:" << port.vendorIdentifier();
    qDebug().noquote() << "      Manufacturer:" << port.manufacturer();
    qDebug().noquote() << "      Description:" << port.description();
    qDebug().noquote() << "      System Loc:" << port.systemLocation();
    qDebug().noquote() << "      Serial:" << port.serialNumber();
    qDebug().noquote() << "";
}

} // namespace

QString MainWindow::usbPortText(const QString &name)
{
    if (!name.startsWith(QLatin1Char('<')) || !name.contains(QLatin1Char('|')))
        return name;
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    return tr("PORT #:%1").arg(name.mid(1, bar - 1));
}

QStringList MainWindow::listUsbPorts(const QList<uint32_t> &ids)
{
    // A connection of its own only for the listing: the current one may be open on a device.
    Connection_LibUSB lister;
    lister.usbIds = ids;
    QStringList names;
    listLibusbDevices(&lister, names);
    return names;
}

QStringList MainWindow::listFtdiPorts()
{
    return listFtdiDevices();
}

void MainWindow::runPortMenu(QMenu &menu, const QPoint &globalPos)
{
    menu.exec(globalPos);
}

void MainWindow::refillPortList()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    QComboBox *combo = ui->cbSerialPort;
    const QString previous = combo->currentText();
    Protocol *protocol = appGlobals.protocol;
    // Without a driver nothing says the port cannot be found automatically.
    const bool automatic = !protocol || protocol->SupportsAutoPort();
    const bool debug = fileLoggingOn.load();

    switch (device->connectionKind) {
    case ConnectionKindId::Serial: {
        updatingPortCombo = true;
        if (debug)
            qDebug().noquote() << "Enumerating ports:";
        QList<int> ids;
        if (protocol)
            protocol->GetUSBDeviceIDs(ids);
        QList<uint32_t> pairs;
        for (int id : std::as_const(ids))
            pairs.append(uint32_t(id));
        if (pairs.isEmpty())
            pairs.append(0u);
        combo->clear();
        addPlaceholder(combo, automatic);

        QList<QSerialPortInfo> ports = availableSerialPorts();
        // Adapters that say who made them come first: they are the likely controllers.
        std::stable_partition(ports.begin(), ports.end(), [](const QSerialPortInfo &p) {
            return p.hasVendorIdentifier() || p.hasProductIdentifier();
        });
        for (const QSerialPortInfo &port : std::as_const(ports)) {
            const bool valid = std::any_of(pairs.cbegin(), pairs.cend(),
                                           [&](uint32_t pair) { return serialPortMatches(port, pair); });
            if (valid)
                addPortItem(combo, port.portName(), port.portName(), previous);
            if (debug)
                logPort(port, valid);
        }
        // The listing may have merged a legacy exclusion file into the list.
        copyPortExcludesToPrefs();
        updatingPortCombo = false;
        combo->show();
        break;
    }
    case ConnectionKindId::CDM: {
        updatingPortCombo = true;
        if (debug)
            qDebug().noquote() << "Enumerating ports:";
        combo->clear();
        addPlaceholder(combo, automatic);
        const QStringList names = listFtdiPorts();
        for (const QString &name : names)
            addPortItem(combo, name, name, previous);
        updatingPortCombo = false;
        combo->show();
        break;
    }
    case ConnectionKindId::LibUSB: {
        updatingPortCombo = true;
        if (debug)
            qDebug().noquote() << "Enumerating LibUSB devices:";
        combo->clear();
        addPlaceholder(combo, true);
        if (protocol) {
            QList<int> ids;
            protocol->GetUSBDeviceIDs(ids);
            QList<uint32_t> pairs;
            for (int id : std::as_const(ids))
                pairs.append(uint32_t(id));
            const QStringList names = listUsbPorts(pairs);
            for (const QString &name : names)
                addPortItem(combo, usbPortText(name), name, previous);
        }
        updatingPortCombo = false;
        combo->show();
        break;
    }
    default:
        combo->hide();
        break;
    }
}

DeviceDefinition *MainWindow::selectedDeviceEntry() const
{
    bool isNumber = false;
    const QVariant data = ui->cbDeviceList->currentData();
    const int index = data.isValid() ? data.toInt(&isNumber) : -1;
    if (!isNumber || index < 0 || index >= prefs->DeviceList.size())
        return nullptr;
    return prefs->DeviceList.at(index);
}

void MainWindow::copyPortExcludesToPrefs()
{
    // The serial listing keeps the list where its threads can read it; the record is what
    // reaches the preferences file at the next save.
    prefs->SerialPortExcludes = DocumentPrefs::serialPortExcludes();
}

void MainWindow::on_cbDeviceList_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    if (updatingPortCombo)
        return;
    showSidePanels(true);
    setLibraryDeviceSwitch(true);
    releaseDevice();
    saveDeviceCutLayers(false);
    saveDeviceDockStates();
    sendLaserEvent(LaserEventType::SettingsChanged);
    appGlobals.device = nullptr;

    DeviceDefinition *device = selectedDeviceEntry();
    if (!device) {
        setLibraryDeviceSwitch(false);
        return;
    }
    appGlobals.device = device;
    activateDevice(device, QString(), false);
    updateWindowTitle(true);
    refillPortList();

    QComboBox *combo = ui->cbSerialPort;
    QString saved;
    // Whether the port slot has connected the device already: a second connecting activation
    // would open the port twice, and a board that resets when its port opens resets twice.
    bool portSlotRan = false;
    const auto savedIndex = [&] {
        if (!device->getString(QLatin1String(kCommPortKey), saved) || saved.isEmpty())
            return 0;
        return std::max(0, combo->findText(saved, Qt::MatchExactly | Qt::MatchCaseSensitive));
    };
    switch (device->connectionKind) {
    case ConnectionKindId::Serial: {
        int idx = savedIndex();
        Protocol *protocol = appGlobals.protocol;
        if (protocol && !protocol->SupportsAutoPort() && idx == 0)
            idx = combo->count() > 1 ? 1 : 0;
        updatingPortCombo = true;
        combo->setCurrentIndex(idx);
        updatingPortCombo = false;
        on_cbSerialPort_currentIndexChanged(idx);
        portSlotRan = true;
        combo->show();
        break;
    }
    case ConnectionKindId::CDM: {
        const int idx = savedIndex();
        updatingPortCombo = true;
        combo->setCurrentIndex(idx);
        updatingPortCombo = false;
        if (idx != 0) {
            on_cbSerialPort_currentIndexChanged(idx);
            portSlotRan = true;
        }
        combo->show();
        break;
    }
    case ConnectionKindId::LibUSB: {
        // The board chosen last, found again by the name its connection took (the list shows
        // it as "PORT #:n"). A board no longer listed under that name is searched for as
        // before it was chosen; the choice stays stored for when it is back.
        QString chosen;
        int idx = 0;
        if (device->getString(QLatin1String(kCommPortKey), chosen) && !chosen.isEmpty())
            idx = std::max(0, combo->findData(chosen));
        updatingPortCombo = true;
        combo->setCurrentIndex(idx);
        updatingPortCombo = false;
        if (idx != 0) {
            saved = chosen;
            on_cbSerialPort_currentIndexChanged(idx);
            portSlotRan = true;
        }
        combo->show();
        break;
    }
    default:
        break;
    }
    // A switch that a call above started itself has done the rest for its own device.
    if (appGlobals.device != device) {
        setLibraryDeviceSwitch(false);
        return;
    }
    if (!device->LastCamera.isEmpty())
        selectCamera(device->LastCamera);
    if (!portSlotRan && saved.isEmpty())
        activateDevice(device, QString(), true);
    setLibraryDeviceSwitch(false);
}

void MainWindow::on_cbSerialPort_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    if (updatingPortCombo)
        return;
    if (Connection *connection = appGlobals.connection) {
        const int32_t kind = connection->GetType();
        if (kind != ConnectionKindId::Serial && kind != ConnectionKindId::CDM && kind != ConnectionKindId::LibUSB)
            return;
    }
    const QString port = ui->cbSerialPort->currentData().toString();
    DeviceDefinition *device = selectedDeviceEntry();
    if (!device)
        return;
    releaseDevice();
    appGlobals.device = device;
    // "(Choose)" names no port: the window takes the device's shape and waits for a real port,
    // and the port saved for the device stays what it was.
    if (port == QLatin1String(kChoosePortData)) {
        activateDevice(device, QString(), false);
        return;
    }
    const QString portName = port == QLatin1String(kAutoPortData) ? QString() : port;
    activateDevice(device, portName, true);
    if (!appGlobals.protocol)
        return;
    if (portName.isEmpty())
        device->removeSetting(QLatin1String(kCommPortKey));
    else
        device->setString(QLatin1String(kCommPortKey), portName);
}

void MainWindow::on_cbSerialPort_popupShown()
{
    if (appGlobals.protocol) {
        refillPortList();
        return;
    }
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    // The list asks a driver for its ids and whether it finds its port itself; without a
    // current one a driver of the device's type answers for the moment of the listing.
    std::unique_ptr<Protocol> stand(createProtocol(device->Name));
    appGlobals.protocol = stand.get();
    refillPortList();
    appGlobals.protocol = nullptr;
}

void MainWindow::on_cbSerialPort_customContextMenuRequested(const QPoint &pos)
{
    DeviceDefinition *device = appGlobals.device;
    if (!device || device->connectionKind != ConnectionKindId::Serial)
        return;
    const QString port = ui->cbSerialPort->currentData().toString();
    QMenu menu(this);
    auto *exclude = new QAction(tr("Exclude %1").arg(port), &menu);
    auto *include = new QAction(tr("Include %1").arg(port), &menu);
    auto *show = new QAction(tr("Show Excluded"), &menu);
    auto *hide = new QAction(tr("Hide Excluded"), &menu);
    connect(exclude, &QAction::triggered, this, &MainWindow::on_SerialExcludePort);
    connect(include, &QAction::triggered, this, &MainWindow::on_SerialIncludePort);
    connect(show, &QAction::triggered, this, &MainWindow::on_SerialShowExcluded);
    connect(hide, &QAction::triggered, this, &MainWindow::on_SerialHideExcluded);

    const QStringList excludes = DocumentPrefs::serialPortExcludes();
    const bool showing = serialShowExcludedPorts();
    if (!port.isEmpty() && !isPlaceholderPort(port)) {
        if (showing && excludes.contains(port))
            menu.addAction(include);
        else if (!excludes.contains(port))
            menu.addAction(exclude);
    }
    if (!excludes.isEmpty())
        menu.addAction(showing ? hide : show);
    if (menu.actions().isEmpty())
        return;
    runPortMenu(menu, ui->cbSerialPort->mapToGlobal(pos));
}

void MainWindow::on_SerialExcludePort()
{
    const QString port = ui->cbSerialPort->currentData().toString();
    if (!port.isEmpty() && !isPlaceholderPort(port))
        excludeSerialPort(port);
    else
        hideExcludedSerialPorts();
    copyPortExcludesToPrefs();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

void MainWindow::on_SerialIncludePort()
{
    const QString port = ui->cbSerialPort->currentData().toString();
    if (!port.isEmpty() && !isPlaceholderPort(port))
        includeSerialPort(port);
    else
        hideExcludedSerialPorts();
    copyPortExcludesToPrefs();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

void MainWindow::on_SerialShowExcluded()
{
    showExcludedSerialPorts();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

void MainWindow::on_SerialHideExcluded()
{
    hideExcludedSerialPorts();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

void MainWindow::on_pbDevices_customContextMenuRequested(const QPoint &pos)
{
    Q_UNUSED(pos);
    rescanSerialPortExcludeFile();
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

void MainWindow::on_cbDeviceList_customContextMenuRequested(const QPoint &pos)
{
    Q_UNUSED(pos);
    const int index = ui->cbDeviceList->currentIndex();
    if (index == prefs->DefaultDevice)
        return;
    prefs->DefaultDevice = index;
    statusLabel2->setText(tr("Default device changed"));
}

bool MainWindow::selectDeviceByName(const QString &name)
{
    const int index = ui->cbDeviceList->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    ui->cbDeviceList->setCurrentIndex(index);
    return true;
}

void MainWindow::on_cbCutOrigin_currentIndexChanged(int index)
{
    const int mode = startFromMode();
    const bool absolute = mode == JobSetup::StartFromAbsoluteCoords;
    if (LaserDocument *doc = appGlobals.document; doc && index >= 0 && !updatingControls) {
        doc->uiPrefs.CutOrigin = mode;
        prefs->setCutOrigin(mode);
        if (prefs->SaveJobOriginPrefsToProject)
            markModified();
        sendLaserEvent(LaserEventType::ViewChanged);
        ui->owJobOrigin->setEnabled(doc->uiPrefs.CutOrigin != JobSetup::StartFromAbsoluteCoords);
    }

    QColor tint = palette().color(QPalette::Text);
    if (absolute)
        tint.setGreen(std::min(tint.green() + kStartFromTintStep, kChannelMax));
    else
        tint.setRed(std::min(tint.red() + kStartFromTintStep, kChannelMax));
    QPalette chooser = ui->cbCutOrigin->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        chooser.setColor(group, QPalette::Text, tint);
    ui->cbCutOrigin->setPalette(chooser);

    if (absolute)
        ui->cbSelectionOrigin->setEnabled(false);
    else if (ui->cbCutSelected->isChecked())
        ui->cbSelectionOrigin->setEnabled(true);
}
