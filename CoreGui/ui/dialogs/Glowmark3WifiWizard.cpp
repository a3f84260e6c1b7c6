#include "ui/dialogs/Glowmark3WifiWizard.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/HostAddressValidation.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {

constexpr int kFormWidth = 647;
constexpr int kFormHeight = 393;
constexpr int kDotsCycle = 3; // ".", "..", "..."

const char kScanCommand[] = "WIFI-SCAN";
const char kJoinCommand[] = "WIFI-JOIN:";
const QLatin1String kScanReplyPrefix("NETSCAN:");
const QLatin1String kJoinSucceeded("Success");
const QLatin1String kJoinFailed("Fail");

QSpacerItem *verticalSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QSpacerItem *horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QLabel *centredLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWizardPage *newPage(const char *name, QWidget *parent)
{
    auto *page = new QWizardPage(parent);
    page->setObjectName(QLatin1String(name));
    return page;
}

} // namespace

Glowmark3WifiWizard::Glowmark3WifiWizard(QWidget *parent)
    : QWizard(parent)
{
    setObjectName(QStringLiteral("Glowmark3WifiWizard"));
    resize(kFormWidth, kFormHeight);
    setWindowTitle(tr("Glowmark Pro WIFI Wizard"));

    pg1_Scan = newPage("pg1_Scan", this);
    auto *scanLayout = new QVBoxLayout(pg1_Scan);
    scanLayout->addItem(verticalSpacer());
    label = centredLabel(tr("Your Glowmark Pro is scanning for WIFI networks..."), "label", pg1_Scan);
    scanLayout->addWidget(label);
    lblScanProgress = centredLabel(QStringLiteral("..."), "lblScanProgress", pg1_Scan);
    scanLayout->addWidget(lblScanProgress);
    pbRetryScan = new QPushButton(tr("Retry"), pg1_Scan);
    pbRetryScan->setObjectName(QStringLiteral("pbRetryScan"));
    pbRetryScan->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    scanLayout->addWidget(pbRetryScan, 0, Qt::AlignHCenter);
    scanLayout->addItem(verticalSpacer());
    addPage(pg1_Scan);

    pg2_Select = newPage("pg2_Select", this);
    auto *selectLayout = new QVBoxLayout(pg2_Select);
    selectLayout->addItem(verticalSpacer());
    label_2 = centredLabel(tr("Please select your WIFI network and click 'Next':"), "label_2", pg2_Select);
    selectLayout->addWidget(label_2);
    auto *listRow = new QHBoxLayout;
    listRow->addItem(horizontalSpacer());
    lwNetworkList = new QListWidget(pg2_Select);
    lwNetworkList->setObjectName(QStringLiteral("lwNetworkList"));
    listRow->addWidget(lwNetworkList);
    listRow->addItem(horizontalSpacer());
    selectLayout->addLayout(listRow);
    selectLayout->addItem(verticalSpacer());
    addPage(pg2_Select);

    pg3_Password = newPage("pg3_Password", this);
    auto *passwordLayout = new QVBoxLayout(pg3_Password);
    passwordLayout->addItem(verticalSpacer());
    lblEnterPw = centredLabel(QStringLiteral("Enter the network password for %1 and click 'Next':"),
                              "lblEnterPw", pg3_Password);
    passwordLayout->addWidget(lblEnterPw);
    lePassword = new QLineEdit(pg3_Password);
    lePassword->setObjectName(QStringLiteral("lePassword"));
    lePassword->setEchoMode(QLineEdit::Password);
    passwordLayout->addWidget(lePassword);
    passwordLayout->addItem(verticalSpacer());
    addPage(pg3_Password);

    pg4_Connect = newPage("pg4_Connect", this);
    auto *connectLayout = new QVBoxLayout(pg4_Connect);
    connectLayout->addItem(verticalSpacer());
    lblConnectMsg = centredLabel(tr("Attempting connection..."), "lblConnectMsg", pg4_Connect);
    connectLayout->addWidget(lblConnectMsg);
    lblConnectStatus = centredLabel(QStringLiteral("Status"), "lblConnectStatus", pg4_Connect);
    connectLayout->addWidget(lblConnectStatus);
    pbRetryPassword = new QPushButton(tr("Retry"), pg4_Connect);
    pbRetryPassword->setObjectName(QStringLiteral("pbRetryPassword"));
    connectLayout->addWidget(pbRetryPassword);
    connectLayout->addItem(verticalSpacer());
    addPage(pg4_Connect);

    QMetaObject::connectSlotsByName(this);
}

Glowmark3WifiWizard::~Glowmark3WifiWizard()
{
    stopPolling();
}

void Glowmark3WifiWizard::setClock(const MillisecondClock *replacement)
{
    clock = replacement ? replacement : &ownClock;
}

int64_t Glowmark3WifiWizard::nowMs() const
{
    return clock->nowMs();
}

Protocol_Glowmark3 *Glowmark3WifiWizard::glowmark()
{
    return qobject_cast<Protocol_Glowmark3 *>(appGlobals.protocol);
}

void Glowmark3WifiWizard::setBackNextEnabled(bool back, bool next)
{
    if (QAbstractButton *b = button(QWizard::BackButton))
        b->setEnabled(back);
    if (QAbstractButton *n = button(QWizard::NextButton))
        n->setEnabled(next);
}

void Glowmark3WifiWizard::sendAndPoll(const QByteArray &command)
{
    if (Protocol_Glowmark3 *driver = glowmark()) {
        driver->clearNetworkReply();
        driver->SendCommand(command, false);
    } else {
        qDebug() << "Glowmark Pro WIFI: no Glowmark Pro driver to send to";
    }
    if (timerId == 0) {
        timerId = startTimer(kPollMs, Qt::CoarseTimer);
        scanStartMs = nowMs();
        scanClockValid = true;
    }
    dots = 0;
}

void Glowmark3WifiWizard::stopPolling()
{
    if (timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}

void Glowmark3WifiWizard::on_Glowmark3WifiWizard_currentIdChanged(int id)
{
    switch (id) {
    case ScanPage:
        setBackNextEnabled(false, false);
        pbRetryScan->setEnabled(false);
        sendAndPoll(kScanCommand);
        break;
    case PasswordPage:
        lblEnterPw->setText(tr("Enter the network password for %1 and click 'Next':").arg(networkName));
        setBackNextEnabled(false, false);
        break;
    case ConnectPage: {
        const QByteArray command = kJoinCommand + networkName.toLatin1() + ',' + password.toLatin1();
        pbRetryPassword->setEnabled(false);
        // Listed before the driver sees it: its echo, the traffic log and any trace of the
        // command show "****" from the first byte on.
        maskedPassword.reset(password);
        sendAndPoll(command);
        break;
    }
    default:
        break;
    }
}

void Glowmark3WifiWizard::on_pbRetryScan_clicked()
{
    // A scan that brought no list is asked for again, and Retry waits its time once more.
    sendAndPoll(kScanCommand);
    scanStartMs = nowMs();
    scanClockValid = true;
    pbRetryScan->setEnabled(false);
}

void Glowmark3WifiWizard::on_lwNetworkList_itemSelectionChanged()
{
    const QList<QListWidgetItem *> selected = lwNetworkList->selectedItems();
    if (selected.isEmpty())
        return;
    networkName = selected.first()->text();
    setBackNextEnabled(false, true);
}

void Glowmark3WifiWizard::on_lePassword_textEdited(const QString &text)
{
    password = text;
    setBackNextEnabled(false, !text.isEmpty());
}

void Glowmark3WifiWizard::on_pbRetryPassword_clicked()
{
    back();
}

void Glowmark3WifiWizard::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId || timerId == 0) {
        QWizard::timerEvent(event);
        return;
    }
    if (currentId() == ScanPage)
        scanTick();
    else if (currentId() == ConnectPage)
        connectTick();
}

void Glowmark3WifiWizard::showNextDots(QLabel *target)
{
    ++dots;
    target->setText(QString(dots, QLatin1Char('.')));
    if (dots >= kDotsCycle)
        dots = 0;
}

void Glowmark3WifiWizard::scanTick()
{
    Protocol_Glowmark3 *driver = glowmark();
    const QString reply = driver ? driver->networkReply() : QString();
    if (reply.startsWith(kScanReplyPrefix)) {
        scanClockValid = false;
        const QStringList names = reply.mid(kScanReplyPrefix.size()).split(QLatin1Char(','), Qt::KeepEmptyParts);
        lwNetworkList->clear();
        lwNetworkList->addItems(names);
        stopPolling();
        next();
        return;
    }
    if (reply.isEmpty())
        showNextDots(lblScanProgress);
    if (scanClockValid && nowMs() - scanStartMs >= kScanRetryMs)
        pbRetryScan->setEnabled(true);
}

QString Glowmark3WifiWizard::joinedAddress(const QString &reply)
{
    const qsizetype first = reply.indexOf(QLatin1Char(','));
    if (first < 0)
        return QString();
    const qsizetype second = reply.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return QString();
    const QString address = reply.mid(first + 1, second - first - 1);
    // The device is switched only to an address it can connect to; anything else would lose
    // its working link for nothing.
    if (!isValidHostAddress(address)) {
        if (reply != refusedReply) {
            qDebug().noquote() << "Glowmark Pro WIFI: no usable address in the join reply" << reply;
            refusedReply = reply;
        }
        return QString();
    }
    return address;
}

void Glowmark3WifiWizard::connectTick()
{
    Protocol_Glowmark3 *driver = glowmark();
    const QString reply = driver ? driver->networkReply() : QString();
    if (reply.isEmpty()) {
        showNextDots(lblConnectStatus);
        return;
    }
    if (reply.contains(kJoinSucceeded, Qt::CaseInsensitive)) {
        const QString address = joinedAddress(reply);
        if (address.isEmpty())
            return; // waiting goes on
        qDebug().noquote() << "Glowmark Pro WIFI: the machine joined at" << address;
        stopPolling();
        lblConnectMsg->setText(tr("Connection successful", "wifi connection message"));
        lblConnectStatus->clear();
        setBackNextEnabled(false, true);
        DeviceDefinition *device = appGlobals.device;
        if (!device) {
            qDebug() << "Glowmark Pro WIFI: no current device to switch to the network";
            return;
        }
        device->connectionKind = ConnectionKindId::TCP;
        device->Info = address;
        sendLaserEvent(LaserEventType::ReselectDevice);
        return;
    }
    if (reply.contains(kJoinFailed, Qt::CaseSensitive)) {
        lblConnectMsg->setText(tr("Connection failed - Password likely incorrect", "wifi connection message"));
        lblConnectStatus->clear();
        pbRetryPassword->setEnabled(true);
        stopPolling();
    }
}
