#include "ui/wizards/GlowmarkWirelessWizard.h"

#include "platform/NetworkCommands.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <QWizardPage>
#include <QtDebug>

namespace {

constexpr int kFormWidth = 666;
constexpr int kFormHeight = 522;
constexpr int kProbeWaitMs = 1;
constexpr int kKillWaitMs = 100;
constexpr uint32_t kHostMask = 0xFFu;
const char *const kBackgroundPixmap = ":/res/glowmark/veskan_bulb_blur.png";

const QRegularExpression &ipv4Pattern()
{
    static const QRegularExpression re(QStringLiteral("([\\d]{1,3}\\.[\\d]{1,3}\\.[\\d]{1,3}\\.[\\d]{1,3})"));
    return re;
}

const QRegularExpression &macPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "([a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2})"));
    return re;
}

// A widget between two spacers whose stretches are left : widget : right.
void addBetweenSpacers(QVBoxLayout *page, QWidget *widget, int left, int middle, int right)
{
    auto *row = new QHBoxLayout;
    row->addStretch(left);
    row->addWidget(widget, middle);
    row->addStretch(right);
    page->addLayout(row);
}

} // namespace

GlowmarkWirelessWizard::GlowmarkWirelessWizard(QWidget *parent)
    : QWizard(parent)
{
    setupForm();
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QString::fromLatin1(kBackgroundPixmap)));
    for (uint32_t ip : NetworkCommands::installed().interfaceAddresses()) {
        ownAddress = ip;
        haveOwnAddress = true;
    }
    timerId = 0;
}

GlowmarkWirelessWizard::~GlowmarkWirelessWizard()
{
    for (const Probe &probe : std::as_const(probes)) {
        if (probe.process->state() != QProcess::NotRunning) {
            probe.process->kill();
            probe.process->waitForFinished(kKillWaitMs);
        }
        delete probe.process;
    }
}

void GlowmarkWirelessWizard::setupForm()
{
    setObjectName(QStringLiteral("GlowmarkWirelessWizard"));
    resize(kFormWidth, kFormHeight);
    setWindowTitle(tr("Glowmark WiFi scanner"));

    form.wizardPage1 = new QWizardPage(this);
    form.wizardPage1->setObjectName(QStringLiteral("wizardPage1"));
    auto *first = new QVBoxLayout(form.wizardPage1);
    first->addStretch();
    form.label = new QLabel(tr("Make sure your Glowmark 2 is powered on, then click Next"), form.wizardPage1);
    form.label->setObjectName(QStringLiteral("label"));
    form.label->setAlignment(Qt::AlignCenter);
    first->addWidget(form.label);
    first->addStretch();
    addPage(form.wizardPage1);

    form.wizardPage2 = new QWizardPage(this);
    form.wizardPage2->setObjectName(QStringLiteral("wizardPage2"));
    auto *second = new QVBoxLayout(form.wizardPage2);
    form.lblScanning = new QLabel(tr("Possible Glowmark devices found:"), form.wizardPage2);
    form.lblScanning->setObjectName(QStringLiteral("lblScanning"));
    form.lblScanning->setAlignment(Qt::AlignCenter);
    second->addWidget(form.lblScanning);
    form.lwList = new QListWidget(form.wizardPage2);
    form.lwList->setObjectName(QStringLiteral("lwList"));
    addBetweenSpacers(second, form.lwList, 1, 2, 1);
    form.pbProgress = new QProgressBar(form.wizardPage2);
    form.pbProgress->setObjectName(QStringLiteral("pbProgress"));
    form.pbProgress->setRange(0, kHosts);
    form.pbProgress->setValue(0);
    second->addWidget(form.pbProgress);
    form.pbUpdate = new QPushButton(tr("Update WiFi Firmware"), form.wizardPage2);
    form.pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    addBetweenSpacers(second, form.pbUpdate, 1, 2, 1);
    form.pbRescan = new QPushButton(tr("Scan again"), form.wizardPage2);
    form.pbRescan->setObjectName(QStringLiteral("pbRescan"));
    addBetweenSpacers(second, form.pbRescan, 1, 1, 1);
    addPage(form.wizardPage2);

    QMetaObject::connectSlotsByName(this);
}

const QStringList &GlowmarkWirelessWizard::vendorPrefixes()
{
    static const QStringList prefixes = {
        "10:51:2c", "18:fe:34", "24:0a:c4", "24:a:c4",  "24:62:ab", "24:6f:28", "24:b2:de", "2c:3a:e8",
        "2c:f4:32", "30:ae:a4", "3c:71:bf", "40:f5:20", "48:3f:da", "4c:11:ae", "50:02:91", "50:2:91",
        "54:5a:a6", "5c:cf:7f", "60:01:94", "60:1:94",  "68:c6:3a", "70:03:9f", "70:3:9f",  "7c:9e:bd",
        "7c:df:a1", "80:7d:3a", "84:0d:8e", "84:d:8e",  "84:cc:a8", "84:f3:eb", "8c:aa:b5", "90:97:d5",
        "98:f4:ab", "a0:20:a6", "a4:7b:9d", "a4:cf:12", "ac:67:b2", "ac:d0:74", "b4:e6:2d", "b8:f0:09",
        "b8:f0:9",  "bc:dd:c2", "c4:4f:33", "c8:2b:96", "cc:50:e3", "d8:a0:1d", "d8:f1:5b", "dc:4f:22",
        "e0:98:06", "e0:98:6",  "ec:fa:bc", "f0:08:d1", "f0:8:d1",  "f4:cf:a2", "fc:f5:c4",
    };
    return prefixes;
}

bool GlowmarkWirelessWizard::isEsp32Address(const QString &hardwareAddress)
{
    // A prefix covers whole octets: "b8:f0:9" takes b8:f0:9:.., never b8:f0:9a:.. of another vendor.
    for (const QString &prefix : vendorPrefixes()) {
        if (hardwareAddress.startsWith(prefix + QLatin1Char(':')))
            return true;
    }
    return false;
}

void GlowmarkWirelessWizard::startSweep()
{
    // With no address of its own there is no subnet: the sweep ends at once with its final read.
    nextHost = haveOwnAddress ? 0 : kHosts;
    if (!timerId)
        timerId = startTimer(kTickMs, Qt::CoarseTimer);
}

void GlowmarkWirelessWizard::on_GlowmarkWirelessWizard_currentIdChanged(int id)
{
    if (id == 1)
        startSweep();
}

void GlowmarkWirelessWizard::on_pbRescan_clicked()
{
    startSweep();
}

void GlowmarkWirelessWizard::on_pbUpdate_clicked()
{
    const QList<QListWidgetItem *> selected = form.lwList->selectedItems();
    if (selected.isEmpty())
        return;
    // Only a listed device address, never the "(none found)" entry.
    const QHostAddress device(selected.first()->text());
    if (device.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + device.toString() + QStringLiteral("/firmware")));
}

void GlowmarkWirelessWizard::showProgress()
{
    form.pbProgress->setValue(nextHost - int(probes.size() / 2));
}

void GlowmarkWirelessWizard::timerEvent(QTimerEvent *)
{
    form.lblScanning->setText(tr("Scanning subnet of %1").arg(QHostAddress(ownAddress).toString()));
    QElapsedTimer clock;
    clock.start();
    for (int pass = 0; pass < kPassesPerTick && (nextHost < kHosts || !probes.isEmpty()); ++pass) {
        for (qsizetype i = probes.size() - 1; i >= 0; --i) {
            probes[i].process->waitForFinished(kProbeWaitMs);
            if (probes[i].process->state() == QProcess::NotRunning) {
                delete probes[i].process;
                probes.removeAt(i);
            }
        }
        showProgress();
        if (nextHost >= kHosts || probes.size() >= kMaxProbes)
            break;
        const uint32_t address = (ownAddress & ~kHostMask) + uint32_t(nextHost);
        ++nextHost;
        QProcess *process = NetworkCommands::installed().startPing(address, kPingTimeoutSeconds);
        probes.append({process, address});
        process->waitForStarted(kProbeWaitMs);
        showProgress();
        if (clock.elapsed() > kTableReadMs) {
            clock.restart();
            readArpTable(false);
        }
    }
    if (nextHost >= kHosts && probes.isEmpty()) {
        killTimer(timerId);
        timerId = 0;
        readArpTable(true);
    }
}

void GlowmarkWirelessWizard::readArpTable(bool final)
{
    const QString table = NetworkCommands::installed().neighbourTable().toLower().replace(QLatin1Char('-'), QLatin1Char(':'));
    form.lwList->clear();
    for (const QString &line : table.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch ip = ipv4Pattern().match(line);
        const QRegularExpressionMatch mac = macPattern().match(line);
        if (!ip.hasMatch() || !mac.hasMatch())
            continue;
        qDebug().noquote() << ip.captured(0) << mac.captured(0);
        if (isEsp32Address(mac.captured(0))) {
            qDebug().noquote() << " ^-- Found ESP32 --^ ";
            form.lwList->addItem(ip.captured(0));
        }
    }
    if (final) {
        if (form.lwList->count() == 0)
            form.lwList->addItem(tr("(none found)", "No devices found when scanning"));
        form.lblScanning->setText(tr("Possible Glowmark devices found:"));
    }
}
