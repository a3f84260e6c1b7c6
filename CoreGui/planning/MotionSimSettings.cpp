/*
 * Moves the motion limits between a record and a device's stored settings. One table ties each
 * float key to its field and its check, and reading and saving both walk it; the two switches and
 * the planner's block count follow by hand. Reading only overwrites, so a field whose key is
 * missing or refused keeps what it held.
 */
#include "planning/MotionSimSettings.h"

#include "document/DeviceDefinition.h"

#include <QDebug>
#include <QString>

#include <cmath>

namespace {

// How a stored value is checked before it replaces a field.
enum class Limit {
    Positive,    // a divisor: a speed, an acceleration or a factor
    NonNegative, // a tolerance or an optional speed, where 0 has a meaning of its own
};

// Holds a pointer to member, not an address, so one table serves whichever record is read or
// saved.
struct FloatKey
{
    const char *key;
    float MotionSimSettings::*field;
    Limit limit;
};

const FloatKey kFloatKeys[] = {
    {"Sim_MaxSpeedX", &MotionSimSettings::maxSpeedX, Limit::Positive},
    {"Sim_MaxSpeedY", &MotionSimSettings::maxSpeedY, Limit::Positive},
    {"Sim_MaxAccelX", &MotionSimSettings::maxAccelX, Limit::Positive},
    {"Sim_MaxAccelY", &MotionSimSettings::maxAccelY, Limit::Positive},
    {"Sim_ScanAccelX", &MotionSimSettings::scanAccelX, Limit::Positive},
    {"Sim_ScanAccelY", &MotionSimSettings::scanAccelY, Limit::Positive},
    {"Sim_CornerTolerance", &MotionSimSettings::cornerTolerance, Limit::NonNegative},
    {"Sim_MinCornerSpeed", &MotionSimSettings::minCornerSpeed, Limit::NonNegative},
    {"Sim_RapidSpeed", &MotionSimSettings::rapidSpeed, Limit::Positive},
    {"Sim_FastWhiteScanSpeed", &MotionSimSettings::fastWhiteScanSpeed, Limit::NonNegative},
    {"Sim_SpeedFactor", &MotionSimSettings::speedFactor, Limit::Positive},
    {"Sim_GlobalFactor", &MotionSimSettings::globalFactor, Limit::Positive},
};

constexpr const char *kFastWhiteScanKey = "Sim_FastWhiteScan";
constexpr const char *kGrblMotionKey = "Sim_GrblMotion";
constexpr const char *kPlannerBlocksKey = "Sim_PlannerBlocks";

bool acceptable(float value, Limit limit)
{
    // Infinity would pass either comparison below, so it is ruled out first.
    if (!std::isfinite(value))
        return false;
    return limit == Limit::Positive ? value > 0.0f : value >= 0.0f;
}

} // namespace

// Assigns a fresh record, so the GRBL switch, planner depth and steps per mm return to their
// initial values too.
void MotionSimSettings::setGantryDefaults()
{
    *this = MotionSimSettings();
}

// With these limits an axis reaches full speed from rest in 7000 / 1500000, about 0.0047 s.
void MotionSimSettings::setGalvoDefaults()
{
    maxSpeedX = 7000.0f;
    maxSpeedY = 7000.0f;
    maxSpeedZ = 100.0f;
    maxAccelX = 1500000.0f;
    maxAccelY = 1500000.0f;
    maxAccelZ = 1000.0f;
    scanAccelX = 1500000.0f;
    scanAccelY = 1500000.0f;
    scanAccelZ = 1000.0f;
    rapidSpeed = 7000.0f;
    fastWhiteScan = true;
}

void MotionSimSettings::readDeviceKeys(const DeviceDefinition *device)
{
    if (!device)
        return;
    for (const FloatKey &k : kFloatKeys) {
        const QString key = QString::fromLatin1(k.key);
        float value = 0.0f;
        if (!device->getFloat(key, value))
            continue;
        if (!acceptable(value, k.limit)) {
            qWarning().noquote() << QStringLiteral("MotionSimSettings: ignoring %1 = %2 (%3)")
                                        .arg(key)
                                        .arg(double(value))
                                        .arg(k.limit == Limit::Positive
                                                 ? QStringLiteral("not a positive finite number")
                                                 : QStringLiteral("not a finite number of 0 or more"));
            continue;
        }
        this->*k.field = value;
    }
    // A local takes the value, so the field changes only when the key is found; a switch has no
    // range to check.
    bool fast = false;
    if (device->getBool(QString::fromLatin1(kFastWhiteScanKey), fast))
        fastWhiteScan = fast;
    bool grbl = false;
    if (device->getBool(QString::fromLatin1(kGrblMotionKey), grbl))
        grblMotion = grbl;
    int32_t blocks = 0;
    if (device->getInt(QString::fromLatin1(kPlannerBlocksKey), blocks)) {
        // The simulator later clamps the count to its ring, so a stored 100 is planned as 63.
        if (blocks > 0)
            plannerBlocks = blocks;
        else
            qWarning().noquote() << QStringLiteral("MotionSimSettings: ignoring %1 = %2 (not a positive count)")
                                        .arg(QString::fromLatin1(kPlannerBlocksKey))
                                        .arg(blocks);
    }
}

void MotionSimSettings::save(DeviceDefinition *device) const
{
    if (!device)
        return;
    for (const FloatKey &k : kFloatKeys)
        device->setFloat(QString::fromLatin1(k.key), this->*k.field);
    device->setBool(QString::fromLatin1(kFastWhiteScanKey), fastWhiteScan);
    const QString grblKey = QString::fromLatin1(kGrblMotionKey);
    // A device that already has the switch must get it written even when it is off, or an old true
    // would be read back next time. The block count is stored under the same condition, so the
    // pair stays in step.
    if (grblMotion || device->Settings.contains(grblKey)) {
        device->setBool(grblKey, grblMotion);
        device->setInt(QString::fromLatin1(kPlannerBlocksKey), plannerBlocks);
    }
}
