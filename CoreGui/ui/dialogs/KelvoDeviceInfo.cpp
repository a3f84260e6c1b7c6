/*
 * Builds a form with a device group and a status group, then fills it from the driver. The
 * constructor cannot ask the driver, because protocol is set after it; a short timer calls
 * first_shown once the event loop runs, and the Refresh button leads to the same refresh. The two
 * queries run one after the other on the GUI thread, and labels keep their last text when an
 * answer is missing.
 */
#include "ui/dialogs/KelvoDeviceInfo.h"

#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFormWidth = 264;
constexpr int kFormHeight = 281;
// Spare height is shared 4 to 5 between the two groups; the button box is added without a stretch.
constexpr int kDeviceStretch = 4;
constexpr int kStatusStretch = 5;
// Long enough for exec() to have shown the dialog before the first (blocking) refresh.
constexpr int kFirstRefreshMs = 10;
// The driver reads the temperatures from sensor values 0, 2 and 3.
constexpr int kSensorsForTemperatures = 4;

} // namespace

KelvoDeviceInfo::KelvoDeviceInfo(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Kelvo"));
    resize(kFormWidth, kFormHeight);
    auto *layout = new QVBoxLayout(this);

    // Returns the value label, which refresh writes to later. Adding the labels to the grid makes
    // its group box their parent, so Qt deletes them with the dialog.
    auto addRow = [this](QGridLayout *grid, int row, const char *captionName, const QString &caption,
                         const char *valueName) {
        auto *captionLabel = new QLabel(caption, this);
        captionLabel->setObjectName(QString::fromLatin1(captionName));
        auto *value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setAlignment(Qt::AlignCenter);
        grid->addWidget(captionLabel, row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };

    auto *device = new QGroupBox(tr("Kelvo Device"), this);
    device->setObjectName(QStringLiteral("groupBox"));
    auto *deviceGrid = new QGridLayout(device);
    lblName = addRow(deviceGrid, 0, "label", tr("Name:"), "lblName");
    lblSoftwareVersion = addRow(deviceGrid, 1, "label_2", tr("Software Version:"), "lblSoftwareVersion");
    lblHardwareVersion = addRow(deviceGrid, 2, "label_3", tr("Hardware Version:"), "lblHardwareVersion");
    layout->addWidget(device, kDeviceStretch);

    auto *status = new QGroupBox(tr("Status"), this);
    status->setObjectName(QStringLiteral("groupBox_2"));
    auto *statusGrid = new QGridLayout(status);
    lblRoomTemp = addRow(statusGrid, 0, "label_4", tr("Room Temperature:"), "lblRoomTemp");
    lblOutletTemp = addRow(statusGrid, 1, "label_5", tr("Outlet Temperature:"), "lblOutletTemp");
    lblTankTemp = addRow(statusGrid, 2, "label_6", tr("Tank Temperature:"), "lblTankTemp");
    pbRefresh = new QPushButton(tr("Refresh"), this);
    pbRefresh->setObjectName(QStringLiteral("pbRefresh"));
    statusGrid->addWidget(pbRefresh, 3, 0, 1, 2);
    layout->addWidget(status, kStatusStretch);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonBox);

    connect(pbRefresh, &QPushButton::clicked, this, &KelvoDeviceInfo::on_pbRefresh_clicked);
    // The dialog is the timer's context, so a dialog destroyed before the time is up gets no call.
    QTimer::singleShot(kFirstRefreshMs, this, &KelvoDeviceInfo::first_shown);
}

QString KelvoDeviceInfo::temperatureText(float celsius)
{
    // The float is widened first, and the shortest form is that of the double: 36.5 gives "36.5"
    // and 24.0 gives "24".
    return QString::number(double(celsius), 'g', QLocale::FloatingPointShortest);
}

void KelvoDeviceInfo::first_shown()
{
    refresh();
}

void KelvoDeviceInfo::on_pbRefresh_clicked()
{
    refresh();
}

void KelvoDeviceInfo::refresh()
{
    if (!protocol)
        return;
    // A query that found nothing leaves its texts (or the first "0") as they were.
    if (protocol->queryDeviceInfo()) {
        lblName->setText(QString::fromUtf8(protocol->deviceName()));
        lblHardwareVersion->setText(QString::fromUtf8(protocol->hardwareVersion()));
        lblSoftwareVersion->setText(QString::fromUtf8(protocol->softwareVersion()));
    }
    // Asked even when the device query found nothing; the two groups are filled independently.
    protocol->queryTemperatures();
    // The highest sensor index needed is 3, so with fewer than four values the three labels are
    // left alone.
    if (protocol->sensorValues().size() >= kSensorsForTemperatures) {
        lblRoomTemp->setText(temperatureText(protocol->roomTemperature()));
        lblOutletTemp->setText(temperatureText(protocol->outletTemperature()));
        lblTankTemp->setText(temperatureText(protocol->tankTemperature()));
    }
}
