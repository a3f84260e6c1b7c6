/*
 * Drives the wizard's pages and its network scan from slots and one timer. Showing the scanning
 * page calls startScan, which picks a base address and starts the timer. On each tick scanStep
 * reaps and starts pings, then updateDeviceList has checkFoundDevices open and judge probes before
 * it adds rows. A row's number doubles as the index into foundDevices, which is how a selection
 * becomes a result. The process waits block the GUI thread, so their limits bound how long the
 * window stalls.
 */
#include "ui/wizards/BridgeDiscoveryWizard.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "platform/NetworkCommands.h"
#include "ui/prefs/AppPrefs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWizardPage>
#include <QtDebug>

namespace {

constexpr int kFormWidth = 792;
constexpr int kFormHeight = 396;
constexpr int kLabelPoints = 12;
constexpr int kProgressSteps = 2 * BridgeDiscoveryWizard::kHosts; // a start and a finish per ping
constexpr int kInfoColumnWidth = 200;
constexpr int kTypeColumnWidth = 120;
constexpr int kAddressColumnWidth = 120;
constexpr int kPingStartWaitMs = 30;
constexpr int kPingReapWaitMs = 1;
constexpr int kPingKillWaitMs = 100;
constexpr uint32_t kHostMask = 0xFFu;
const char *const kBackgroundPixmap = ":/res/icons/logo-blur.png";

// Built once, on the first call. The pattern finds the first dotted quad in a line but checks no
// ranges: it would accept 999 as a part.
const QRegularExpression &ipv4Pattern()
{
    static const QRegularExpression re(QStringLiteral("([\\d]{1,3}\\.[\\d]{1,3}\\.[\\d]{1,3}\\.[\\d]{1,3})"));
    return re;
}

// Matches lower-case, colon-separated text, so checkFoundDevices lowers the table and turns dashes
// into colons first. One-digit groups match as well, for tables that drop leading zeros.
const QRegularExpression &macPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "([a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2})"));
    return re;
}

QLabel *addLabel(QWizardPage *page, QVBoxLayout *layout, const char *name, bool large)
{
    auto *label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    if (large) {
        QFont font = label->font();
        font.setPointSize(kLabelPoints);
        label->setFont(font);
    }
    layout->addWidget(label);
    return label;
}

void addSpacer(QVBoxLayout *layout)
{
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Sets the caller's page pointer before returning, because the labels that follow take it as their
// parent. The id fixes the page order: by default QWizard goes on to the next higher id.
QVBoxLayout *addFormPage(QWizard *wizard, QWizardPage *&page, const char *name, int id)
{
    page = new QWizardPage(wizard);
    page->setObjectName(QLatin1String(name));
    wizard->setPage(id, page);
    return new QVBoxLayout(page);
}

} // namespace

BridgeDiscoveryWizard::BridgeDiscoveryWizard(QWidget *parent)
    : QWizard(parent)
{
    setupForm();
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QString::fromLatin1(kBackgroundPixmap)));
    setButtonText(QWizard::NextButton, tr("Next", "go to the next page"));
}

// The timer goes first, so no tick can start new pings; clearPings then kills and deletes the
// processes still held.
BridgeDiscoveryWizard::~BridgeDiscoveryWizard()
{
    stopTimer();
    clearProbes();
    clearPings();
}

// The object names matter: connectSlotsByName pairs a slot such as
// on_tvDevices_itemSelectionChanged with the object and signal in its name, the wizard itself
// included. It must run after the names are set, and retranslateForm after the widgets exist.
void BridgeDiscoveryWizard::setupForm()
{
    setObjectName(QStringLiteral("BridgeDiscoveryWizard"));
    resize(kFormWidth, kFormHeight);
    setWizardStyle(QWizard::ModernStyle);

    QVBoxLayout *l = addFormPage(this, form.wizardPage1, "wizardPage1", kIntroPage);
    addSpacer(l);
    form.label = addLabel(form.wizardPage1, l, "label", true);
    addSpacer(l);
    form.label_3 = addLabel(form.wizardPage1, l, "label_3", false);
    addSpacer(l);

    l = addFormPage(this, form.wizardPage2, "wizardPage2", kWifiPage);
    addSpacer(l);
    form.label_7 = addLabel(form.wizardPage2, l, "label_7", true);
    addSpacer(l);
    form.pbLaunchConfig = new QPushButton(form.wizardPage2);
    form.pbLaunchConfig->setObjectName(QStringLiteral("pbLaunchConfig"));
    QFont buttonFont = form.pbLaunchConfig->font();
    buttonFont.setPointSize(kLabelPoints);
    form.pbLaunchConfig->setFont(buttonFont);
    l->addWidget(form.pbLaunchConfig);
    addSpacer(l);
    form.label_2 = addLabel(form.wizardPage2, l, "label_2", true);
    addSpacer(l);
    form.label_4 = addLabel(form.wizardPage2, l, "label_4", true);
    addSpacer(l);

    l = addFormPage(this, form.wizardPage_Devs, "wizardPage_Devs", kScanPage);
    form.lblScanStatus = addLabel(form.wizardPage_Devs, l, "lblScanStatus", true);
    form.pbProgress = new QProgressBar(form.wizardPage_Devs);
    form.pbProgress->setObjectName(QStringLiteral("pbProgress"));
    l->addWidget(form.pbProgress);
    addSpacer(l);
    form.label_6 = addLabel(form.wizardPage_Devs, l, "label_6", true);
    form.tvDevices = new QTreeWidget(form.wizardPage_Devs);
    form.tvDevices->setObjectName(QStringLiteral("tvDevices"));
    form.tvDevices->setRootIsDecorated(false);
    form.tvDevices->header()->setStretchLastSection(true);
    l->addWidget(form.tvDevices);

    l = addFormPage(this, form.wizardPage5, "wizardPage5", kNoLaserPage);
    addSpacer(l);
    form.label_5 = addLabel(form.wizardPage5, l, "label_5", true);
    addSpacer(l);

    retranslateForm();
    QMetaObject::connectSlotsByName(this);
}

void BridgeDiscoveryWizard::retranslateForm()
{
    setWindowTitle(tr("Bridge Discovery Wizard"));
    form.label->setText(tr("Find the Kerfora Bridge device using the\nWIFI connection on your computer or phone,\n"
                           "and select it as your network."));
    form.label_3->setText(tr("(If you have already connected the bridge to your\nnetwork, skip ahead to the scanning page)"));
    form.label_7->setText(tr("If using a mobile device to configure the bridge,\nbrowse to ") + setupUrl());
    form.pbLaunchConfig->setText(tr("To open the Kerfora Bridge page\non this computer, click here"));
    form.label_2->setText(tr("In the browser, choose your WIFI network and enter\nyour password to connect the Kerfora Bridge to your WIFI."));
    form.label_4->setText(tr("Re-connect your computer or mobile device\nto your WIFI network if necessary"));
    form.lblScanStatus->setText(tr("Scanning your network for Kerfora Bridge devices..."));
    form.label_6->setText(tr("Select your device, if found, from the list below:"));
    form.label_5->setText(tr("Your device does not appear to be connected to a laser.\n\nPlease verify that the laser is set to the ip address specified\n"
                             "in the bridge config file, the laser is powered and\nconnected to the bridge device."));
}

QString BridgeDiscoveryWizard::setupUrl() const
{
    if (appGlobals.prefs && !appGlobals.prefs->BridgeSetupUrl.isEmpty())
        return appGlobals.prefs->BridgeSetupUrl;
    return QString::fromLatin1(kDefaultSetupUrl);
}

// QWizard uses the start id when it starts, so call this before the wizard is shown.
void BridgeDiscoveryWizard::setSelectOnly(bool on)
{
    selectOnly = on;
    setStartId(on ? kScanPage : kIntroPage);
}

// A tick does nothing unless the scanning page is the current one.
void BridgeDiscoveryWizard::timerEvent(QTimerEvent *)
{
    if (currentPage() == form.wizardPage_Devs)
        scanStep();
}

void BridgeDiscoveryWizard::stopTimer()
{
    if (scanTimerId) {
        killTimer(scanTimerId);
        scanTimerId = 0;
    }
}

void BridgeDiscoveryWizard::setupDeviceColumns()
{
    QTreeWidget *list = form.tvDevices;
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Device info"), tr("Type", "device type"), tr("Address", "IP address")});
    list->setColumnWidth(0, kInfoColumnWidth);
    list->setColumnWidth(1, kTypeColumnWidth);
    list->setColumnWidth(2, kAddressColumnWidth);
}

void BridgeDiscoveryWizard::startScan()
{
    setupDeviceColumns();
    form.tvDevices->clear();
    form.tvDevices->addTopLevelItem(new QTreeWidgetItem(QStringList{tr("Checking found devices...")}));
    // While this is set the single row is a message and not a device, so selectedDevice returns
    // null even if the row is selected.
    placeholderShown = true;
    if (QAbstractButton *next = button(QWizard::NextButton))
        next->setEnabled(false);

    testedAddresses.clear();
    foundDevices.clear();
    // Pings of an earlier scan keep running; this scan reaps them like its own.
    probes.clear();

    // While this stays false nextHost starts at 256: the ticks then start no ping but still read
    // the neighbour table, and the scan can end normally.
    bool haveBase = false;
    for (uint32_t ip : NetworkCommands::installed().interfaceAddresses()) {
        // With several interfaces the last one listed wins, unless findGateway then replaces it
        // with the gateway's address.
        baseAddress = ip;
        haveBase = true;
        qDebug().noquote() << "Interface address:" << QHostAddress(ip).toString();
    }
    const uint32_t before = baseAddress;
    findGateway();
    haveBase = haveBase || baseAddress != before;

    form.pbProgress->setRange(0, kProgressSteps);
    form.pbProgress->setValue(0);
    // With no address of its own and no gateway there is no network to sweep.
    nextHost = haveBase ? 0 : kHosts;
    scanProgress = 0;
    if (!scanTimerId)
        scanTimerId = startTimer(kTickMs, Qt::CoarseTimer);
}

// The first Default Gateway line with a dotted quad decides: the search ends there even if the
// address is rejected. Lines without one, such as an empty entry, are passed over. Without a
// usable gateway baseAddress keeps its value.
void BridgeDiscoveryWizard::findGateway()
{
    const QStringList lines = NetworkCommands::installed().gatewayReport().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("Default Gateway")))
            continue;
        const QRegularExpressionMatch m = ipv4Pattern().match(line);
        if (!m.hasMatch())
            continue;
        const QHostAddress gateway(m.captured(0));
        // Rejects a quad that is no valid address, whose protocol is then not IPv4, and the
        // all-zero and all-ones addresses, which name no network to sweep.
        if (gateway.protocol() == QAbstractSocket::IPv4Protocol && gateway != QHostAddress(QHostAddress::AnyIPv4)
            && gateway != QHostAddress(QHostAddress::Broadcast)) {
            qDebug().noquote() << "Found gateway:" << gateway.toString();
            baseAddress = gateway.toIPv4Address();
        }
        return;
    }
}

// Kills all processes first and waits in a second loop, so that they end side by side. With the 40
// pings scanStep allows, the waits of 100 ms add up to 4 s at worst.
void BridgeDiscoveryWizard::clearPings()
{
    qDebug().noquote() << "Clearing processes";
    for (QProcess *p : std::as_const(pings)) {
        if (p->state() != QProcess::NotRunning)
            p->kill();
    }
    while (!pings.isEmpty()) {
        QProcess *p = pings.takeLast();
        p->waitForFinished(kPingKillWaitMs);
        delete p;
    }
}

void BridgeDiscoveryWizard::clearProbes()
{
    qDebug().noquote() << "Clearing tests";
    probes.clear();
}

// Each pass reaps finished pings and starts at most one, so a tick starts no more than 10, and 256
// hosts take at least 26 ticks, about 13 s. After the last host has been started, a tick makes a
// single reaping pass. Exit codes are not read; hosts show up through the neighbour table.
void BridgeDiscoveryWizard::scanStep()
{
    qDebug().noquote() << "timerEvent" << scanProgress;
    for (int pass = 0; pass < kPassesPerTick && (nextHost < kHosts || !pings.isEmpty()); ++pass) {
        // Backwards, so that removeAt does not shift entries still to be visited. A ping that
        // failed to start is also NotRunning and is reaped like a finished one.
        for (qsizetype i = pings.size() - 1; i >= 0; --i) {
            QProcess *p = pings[i];
            p->waitForFinished(kPingReapWaitMs);
            if (p->state() == QProcess::NotRunning) {
                delete p;
                pings.removeAt(i);
                ++scanProgress;
            }
        }
        form.pbProgress->setValue(scanProgress);
        if (nextHost >= kHosts || pings.size() >= kMaxPings)
            break;
        // Replaces the last octet by the host number: a base ending in .20 with nextHost 7 gives
        // the address ending in .7.
        const uint32_t host = (baseAddress & ~kHostMask) + uint32_t(nextHost);
        ++nextHost;
        QProcess *p = NetworkCommands::installed().startPing(host, kPingTimeoutSeconds);
        pings.append(p);
        // Blocks the GUI thread, hence the limit: 10 starts of 30 ms take at most 300 ms of a 500
        // ms tick.
        p->waitForStarted(kPingStartWaitMs);
        ++scanProgress;
        form.pbProgress->setValue(scanProgress);
    }

    // Cleared before each check; checkFoundDevices sets it again when the table holds no untested
    // address and no probe is left. The scan ends once that is so, the hosts are used up and the
    // pings are reaped.
    scanSettled = false;
    updateDeviceList();

    if (nextHost >= kHosts && pings.isEmpty() && scanSettled) {
        stopTimer();
        qDebug().noquote() << "All found";
        form.lblScanStatus->setText(tr("Network scan complete."));
        // placeholderShown is still true here, so this message row cannot be taken for a device
        // either.
        if (foundDevices.isEmpty()) {
            form.tvDevices->clear();
            form.tvDevices->addTopLevelItem(new QTreeWidgetItem(QStringList{tr("No Kerfora Bridge devices found.")}));
        }
    }
}

// First opens probes for new addresses in the table, then goes through the open ones to turn them
// into found devices or drop them.
void BridgeDiscoveryWizard::checkFoundDevices()
{
    const QString table = NetworkCommands::installed().neighbourTable().toLower().replace(QLatin1Char('-'), QLatin1Char(':'));
    bool allKnown = true;
    for (const QString &line : table.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch ip = ipv4Pattern().match(line);
        if (!ip.hasMatch() || !macPattern().match(line).hasMatch())
            continue;
        const QString found = ip.captured(0);
        if (testedAddresses.contains(found))
            continue;
        allKnown = false;
        qDebug().noquote() << "Found new device -" << found;
        if (probes.size() >= size_t(kMaxProbes))
            continue; // left for a later tick
        qDebug().noquote() << "Added to tests -" << found;
        // Recorded before the outcome is known, so an address is probed once per scan even if its
        // probe fails.
        testedAddresses.append(found);
        RelayProbe probe;
        probe.connection = createConnection(ConnectionKindId::TCP_R, false);
        auto *relay = qobject_cast<Connection_TCP_Relay *>(probe.connection.get());
        if (!relay)
            continue;
        relay->setNetworkPorts(probePort, probePort);
        relay->setAddress(found, probePort);
        relay->Open();
        probe.address = found;
        probe.opened.start();
        probes.push_back(std::move(probe));
        QThread::msleep(kProbePauseMs);
    }

    // Backwards because entries are erased. probe refers into the vector and must not be used
    // after the erase, so its address is copied into device first.
    for (qsizetype i = qsizetype(probes.size()) - 1; i >= 0; --i) {
        RelayProbe &probe = probes[size_t(i)];
        Connection *link = probe.connection.get();
        if (link->IsOpen()) {
            // The protocol works on the probe's connection and on a definition local to the inner
            // block. Both are detached before that block ends, and the protocol is destroyed
            // before the erase frees the connection.
            std::unique_ptr<Protocol> protocol(createProtocol(QStringLiteral("Ruida")));
            FoundNetworkDevice device;
            device.address = probe.address;
            bool ok = false;
            if (protocol) {
                protocol->SetConnection(link);
                DeviceDefinition definition;
                definition.Name = QStringLiteral("Ruida");
                definition.connectionKind = link->GetType();
                protocol->SetDevice(&definition);
                link->Disconnect();
                ok = protocol->Initialize();
                // For a bridge without a laser bedWidth stays 0; the selection slot and the last
                // page take a width above 0 as the sign of a laser.
                if (ok) {
                    auto *ruida = dynamic_cast<Protocol_Ruida *>(protocol.get());
                    device.deviceType = QStringLiteral("Ruida");
                    device.bedWidth = ruida ? ruida->bedWidth : 0.0f;
                    device.bedHeight = ruida ? ruida->bedHeight : 0.0f;
                    device.displayName = QStringLiteral("Ruida ") + (ruida ? ruida->modelName : QString());
                }
                protocol->SetDevice(nullptr);
                protocol->SetConnection(nullptr);
            }
            if (ok) {
                qDebug().noquote() << "Found laser:" << probe.address;
            } else {
                qDebug().noquote() << "Found bridge:" << probe.address;
                device.displayName = QStringLiteral("No Laser Connected");
            }
            foundDevices.append(device);
            protocol.reset();
            probes.erase(probes.begin() + i);
            continue;
        }
        auto *relay = qobject_cast<Connection_TCP_Relay *>(link);
        // Looked at once per tick, so a silent probe goes on the first tick after 5000 ms. It
        // leaves no entry in foundDevices.
        if (probe.opened.elapsed() > kProbeLimitMs || (relay && relay->bridgeMissing())) {
            qDebug().noquote() << "test purged - " << probe.address;
            probes.erase(probes.begin() + i);
        }
    }

    if (allKnown && probes.empty())
        scanSettled = true;
}

// Rows must stay in the order of foundDevices, because selectedDevice uses the row number as its
// index; sorting either one alone would pick the wrong device. The address column shows whether a
// device already has a row, so repeated calls add no duplicates.
void BridgeDiscoveryWizard::updateDeviceList()
{
    checkFoundDevices();
    QTreeWidget *list = form.tvDevices;
    if (!foundDevices.isEmpty() && placeholderShown) {
        list->clear();
        placeholderShown = false;
    }
    for (const FoundNetworkDevice &device : std::as_const(foundDevices)) {
        bool listed = false;
        for (int row = 0; row < list->topLevelItemCount() && !listed; ++row)
            listed = list->topLevelItem(row)->text(2) == device.address;
        if (listed)
            continue;
        QString info = device.displayName;
        // The casts cut off fractions: a bed of 900.5 by 600 reads (900mm x 600mm).
        if (device.bedWidth > 0.0f)
            info += QString::asprintf(" (%dmm x %dmm)", int(device.bedWidth), int(device.bedHeight));
        const ConnectionKind *kind = findConnectionKind(device.connectionKind);
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{info, kind ? kind->displayName : QString(), device.address}));
        // Each new row makes the first one current again. When that changes the selection,
        // on_tvDevices_itemSelectionChanged updates the buttons.
        if (list->topLevelItemCount() > 0 && !placeholderShown)
            list->setCurrentItem(list->topLevelItem(0));
    }
}

// The pointer leads into foundDevices and is valid until that list changes; takeResult copies the
// fields out.
const FoundNetworkDevice *BridgeDiscoveryWizard::selectedDevice() const
{
    const QList<QTreeWidgetItem *> selected = form.tvDevices->selectedItems();
    if (selected.isEmpty() || placeholderShown)
        return nullptr;
    const int row = form.tvDevices->indexOfTopLevelItem(selected.first());
    return row >= 0 && row < foundDevices.size() ? &foundDevices[row] : nullptr;
}

void BridgeDiscoveryWizard::takeResult(const FoundNetworkDevice &device)
{
    deviceType = device.deviceType;
    address = device.address;
    bedWidth = device.bedWidth;
    bedHeight = device.bedHeight;
    displayName = device.displayName;
    connectionKind = device.connectionKind;
}

// Shows either Finish, which accepts the device, or Next, which leads to the page about a missing
// laser. An entry with bedWidth 0 gives Continue, or Select Device if selectOnly is on. With no
// device Next is shown but disabled.
void BridgeDiscoveryWizard::on_tvDevices_itemSelectionChanged()
{
    QAbstractButton *finish = button(QWizard::FinishButton);
    QAbstractButton *next = button(QWizard::NextButton);
    const FoundNetworkDevice *device = selectedDevice();
    if (device && (selectOnly || device->bedWidth > 0.0f)) {
        finish->setText(selectOnly ? tr("Select Device") : tr("Add Device"));
        finish->setVisible(true);
        finish->setEnabled(true);
        next->setVisible(false);
    } else if (device) {
        finish->setVisible(false);
        next->setText(tr("Continue"));
        next->setVisible(true);
        next->setEnabled(true);
    } else {
        finish->setVisible(false);
        next->setText(tr("Add Device"));
        next->setVisible(true);
        next->setEnabled(false);
    }
}

// Also runs for the accept() on the last page. With nothing selected the result fields keep their
// values.
void BridgeDiscoveryWizard::on_BridgeDiscoveryWizard_accepted()
{
    if (const FoundNetworkDevice *device = selectedDevice())
        takeResult(*device);
}

void BridgeDiscoveryWizard::on_pbLaunchConfig_clicked()
{
    QDesktopServices::openUrl(QUrl(setupUrl()));
}

void BridgeDiscoveryWizard::on_BridgeDiscoveryWizard_currentIdChanged(int id)
{
    switch (id) {
    case kWifiPage:
        if (QAbstractButton *next = button(QWizard::NextButton))
            next->setEnabled(true);
        stopTimer();
        break;
    // The scan starts over each time the page is shown, also when the user comes back to it.
    case kScanPage:
        stopTimer();
        startScan();
        break;
    case kNoLaserPage: {
        stopTimer();
        form.wizardPage_Devs->setFinalPage(true);
        clearProbes();
        clearPings();
        // A device that needs no laser warning is taken at once and the wizard closes; otherwise
        // the page stays up with its message.
        const FoundNetworkDevice *device = selectedDevice();
        if (device && (device->bedWidth > 0.0f || selectOnly)) {
            takeResult(*device);
            accept();
        }
        break;
    }
    default:
        break;
    }
}
