#include "ui/move/FeederOptions.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/Protocol.h"
#include "ui/move/Ui_FeederOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

constexpr float kDistanceMaxMm = 5000.0f;
constexpr float kAdjustLimitMm = 1000.0f;
constexpr float kDistanceStepMm = 1.0f;
constexpr int kDistancePower = 2;
constexpr int kManualDistance = 2;

const QString kEnable = QStringLiteral("Feeder_Enable");
const QString kFeedFirst = QStringLiteral("Feeder_FeedFirst");
const QString kFeedPause = QStringLiteral("Feeder_FeedPause");
const QString kFeedDelay = QStringLiteral("Feeder_FeedDelay");
const QString kDistanceType = QStringLiteral("Feeder_DistanceType");
const QString kManualDistanceKey = QStringLiteral("Feeder_ManualDistance");
const QString kDistanceAdjust = QStringLiteral("Feeder_DistanceAdjust");
const QString kRepeatCount = QStringLiteral("Feeder_RepeatCount");

} // namespace

FeederOptions::FeederOptions(QWidget *parent) : QDialog(parent), ui(new Ui_FeederOptions)
{
    ui->setupUi(this);
}

FeederOptions::~FeederOptions()
{
    delete ui;
}

void FeederOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (firstShow) {
        loadSettings();
        firstShow = false;
    }
}

void FeederOptions::loadSettings()
{
    bool enable = false;
    bool feedFirst = false;
    bool feedPause = false;
    float delay = 0.0f;
    int32_t distanceType = 0;
    float manualDistance = 0.0f;
    float adjust = 0.0f;
    int32_t repeatCount = 0;
    if (device) {
        device->getBool(kEnable, enable);
        device->getBool(kFeedFirst, feedFirst);
        device->getBool(kFeedPause, feedPause);
        device->getFloat(kFeedDelay, delay);
        device->getInt(kDistanceType, distanceType);
        device->getFloat(kManualDistanceKey, manualDistance);
        device->getFloat(kDistanceAdjust, adjust);
        device->getInt(kRepeatCount, repeatCount);
    }
    if (protocol) {
        ui->cbFeedFirst->setVisible(protocol->SupportsFeedFirst());
        ui->cbPauseAfterFeed->setVisible(protocol->SupportsFeedPause());
        const bool delayShown = protocol->SupportsFeedDelay();
        ui->lblFeedDelay->setVisible(delayShown);
        ui->sbFeedDelay->setVisible(delayShown);
    }
    const DisplayUnits &units = appGlobals.deviceUnits;
    units.setupLengthSpinBox(ui->sbDistance, 0.0f, kDistanceMaxMm, kDistanceStepMm, kDistancePower);
    units.setupLengthSpinBox(ui->sbDistanceAdjust, -kAdjustLimitMm, kAdjustLimitMm, kDistanceStepMm, kDistancePower);

    ui->cbEnableFeeding->setChecked(enable);
    ui->cbFeedFirst->setChecked(feedFirst);
    ui->cbPauseAfterFeed->setChecked(feedPause);
    ui->cbDistanceType->setCurrentIndex(distanceType);
    const QString suffix = QLatin1Char(' ') + units.lengthAbbrev;
    ui->sbDistance->setSuffix(suffix);
    ui->sbDistanceAdjust->setSuffix(suffix);
    ui->sbDistance->setValue(double(manualDistance * units.lengthFactor));
    ui->sbDistanceAdjust->setValue(double(adjust * units.lengthFactor));
    ui->sbRepeatCount->setValue(repeatCount);
    ui->sbFeedDelay->setValue(double(delay));
    applyEnabling(enable);
}

void FeederOptions::applyEnabling(bool feeding)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cbFeedFirst, ui->cbPauseAfterFeed, ui->cbDistanceType,
                                                       ui->sbDistanceAdjust, ui->sbRepeatCount, ui->sbFeedDelay})
        w->setEnabled(feeding);
    ui->sbDistance->setEnabled(feeding && ui->cbDistanceType->currentIndex() == kManualDistance);
}

void FeederOptions::on_cbEnableFeeding_stateChanged(int state)
{
    applyEnabling(state != Qt::Unchecked);
}

void FeederOptions::on_cbDistanceType_currentIndexChanged(int index)
{
    ui->sbDistance->setEnabled(index == kManualDistance && ui->cbEnableFeeding->isChecked());
}

void FeederOptions::on_FeederOptions_accepted()
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    const bool enable = ui->cbEnableFeeding->isChecked();
    const bool feedFirst = ui->cbFeedFirst->isChecked();
    const bool feedPause = ui->cbPauseAfterFeed->isChecked();
    const int32_t distanceType = ui->cbDistanceType->currentIndex();
    const float manualDistance = float(ui->sbDistance->value() / units.lengthFactor);
    const float adjust = float(ui->sbDistanceAdjust->value() / units.lengthFactor);
    const int32_t repeatCount = ui->sbRepeatCount->value();
    const float delay = float(ui->sbFeedDelay->value());
    if (device) {
        device->setBool(kEnable, enable);
        device->setBool(kFeedFirst, feedFirst);
        device->setBool(kFeedPause, feedPause);
        device->setFloat(kFeedDelay, delay);
        device->setInt(kDistanceType, distanceType);
        device->setFloat(kManualDistanceKey, manualDistance);
        device->setFloat(kDistanceAdjust, adjust);
        device->setInt(kRepeatCount, repeatCount);
    }
    if (LaserDocument *document = appGlobals.document) {
        AutoFeedPrefs &prefs = document->autoFeedPrefs;
        prefs.Feeder_Enable = enable;
        prefs.Feeder_FeedFirst = feedFirst;
        prefs.Feeder_FeedPause = feedPause;
        prefs.Feeder_FeedDelay = delay != 0.0f;
        prefs.Feeder_DistanceType = distanceType;
        prefs.Feeder_ManualDistance = manualDistance;
        prefs.Feeder_DistanceAdjust = adjust;
        prefs.Feeder_RepeatCount = repeatCount;
    }
    sendLaserEvent(LaserEventType::FeederChanged);
}
