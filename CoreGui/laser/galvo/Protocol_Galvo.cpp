/*
 * Serves galvo drivers with the parts that do not depend on the board: it starts a job from the
 * field centre, answers some capability questions from the laser type, and moves rotary and
 * external-axis records to and from the device definition under string keys. The record methods
 * come in pairs that must agree key for key, since a value written under one name and read under
 * another would be lost without an error. They need a device but no open connection.
 */
#include "laser/galvo/Protocol_Galvo.h"

#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "laser/galvo/ExternalAxisConfig.h"
#include "planning/MotionSimSettings.h"

#include <QPointF>

namespace {

// The keys of one external axis: "external0_Axis" and the like, axis 1 with "external1_".
QString axisKey(int index, const char *name)
{
    // Index 1 with "Steps" gives "external1_Steps", so the axes keep separate sets of keys.
    return QStringLiteral("external%1_%2").arg(index).arg(QLatin1String(name));
}

} // namespace

Protocol_Galvo::Protocol_Galvo(DeviceDefinition *device) : Protocol(device)
{
}

Protocol_Galvo::~Protocol_Galvo() = default;

bool Protocol_Galvo::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                                  QRectF &bounds)
{
    // A field of 100 gives the centre (50, 50), handed on as the point the job is built around.
    const float half = fieldSize / 2.0f;
    return BuildGalvoJob(cutBuilder, jobSetup, job, bounds, QPointF(half, half));
}

bool Protocol_Galvo::ReadSimParams(MotionSimSettings &settings)
{
    // The general defaults go in first; set afterwards, they could replace the device's own jump
    // speed.
    settings.setGalvoDefaults();
    settings.rapidSpeed = Default_JumpSpeed;
    return true;
}

bool Protocol_Galvo::PulseWidthIsFractional()
{
    return Laser_Type == kLaserUv;
}

bool Protocol_Galvo::SupportsMaxPowerEdit()
{
    // The JCZ job builder takes a UV layer's level from its pulse width and not from its maximum
    // power, so editing the maximum would change nothing there.
    return Laser_Type != kLaserUv;
}

bool Protocol_Galvo::SupportsRotaryAxis(int axis)
{
    // The same indices the external-axis methods accept, 0 and 1.
    return axis == 0 || axis == 1;
}

bool Protocol_Galvo::GetGalvoRotaryConfig(GalvoRotaryConfig &config)
{
    if (!m_device)
        return false;
    // Reset before reading, so an absent key yields its default and not a leftover from the
    // caller's record. The external-axis reader has no such step.
    config = GalvoRotaryConfig();
    const DeviceDefinition &d = *m_device;
    // The results of the reads are ignored: a partly filled definition still answers true.
    d.getInt(QStringLiteral("rotaryAxis"), config.axis);
    d.getFloat(QStringLiteral("rotarySteps"), config.stepsPerUnit);
    d.getInt(QStringLiteral("rotaryMinSpeed"), config.minSpeed);
    d.getInt(QStringLiteral("rotaryMaxSpeed"), config.maxSpeed);
    d.getInt(QStringLiteral("rotaryAccelTime"), config.accelTimeMs);
    d.getInt(QStringLiteral("rotaryReturnSpeed"), config.returnSpeed);
    d.getBool(QStringLiteral("rotaryReverse"), config.reverseDirection);
    d.getBool(QStringLiteral("rotaryReturnToStart"), config.doReturn);
    d.getFloat(QStringLiteral("rotaryDiameter"), config.diameter);
    d.getFloat(QStringLiteral("rotaryObjDiameter"), config.objDiameter);
    d.getBool(QStringLiteral("rotaryIsChuck"), config.isChuck);
    d.getBool(QStringLiteral("rotarySplitByShape"), config.splitByShape);
    d.getBool(QStringLiteral("rotaryRunWholeSlice"), config.runWholeSlice);
    d.getFloat(QStringLiteral("rotarySplitSize"), config.splitSize);
    d.getFloat(QStringLiteral("rotarySplitOverlap"), config.splitOverlap);
    d.getFloat(QStringLiteral("rotaryMaxShapeSize"), config.maxShapeSize);
    d.getFloat(QStringLiteral("rotaryOutputCenter"), config.outputCenter);
    return true;
}

bool Protocol_Galvo::GetRotaryEnabled(bool &enabled)
{
    return readRotaryEnabled(enabled);
}

bool Protocol_Galvo::SetRotaryEnabled(bool enabled)
{
    return writeRotaryEnabled(enabled);
}

// Homing speed and time-out, the rotary flag and the homing switch have no rotary key: the
// rotary never homes, so they come back with their defaults.
bool Protocol_Galvo::SetGalvoRotaryConfig(const GalvoRotaryConfig &config)
{
    if (!m_device)
        return false;
    // Fields are written even where they equal their defaults, so after one save these keys no
    // longer depend on the record's defaults.
    DeviceDefinition &d = *m_device;
    d.setInt(QStringLiteral("rotaryAxis"), config.axis);
    d.setFloat(QStringLiteral("rotarySteps"), config.stepsPerUnit);
    d.setInt(QStringLiteral("rotaryMinSpeed"), config.minSpeed);
    d.setInt(QStringLiteral("rotaryMaxSpeed"), config.maxSpeed);
    d.setInt(QStringLiteral("rotaryAccelTime"), config.accelTimeMs);
    d.setInt(QStringLiteral("rotaryReturnSpeed"), config.returnSpeed);
    d.setBool(QStringLiteral("rotaryReverse"), config.reverseDirection);
    d.setBool(QStringLiteral("rotaryReturnToStart"), config.doReturn);
    d.setFloat(QStringLiteral("rotaryDiameter"), config.diameter);
    d.setFloat(QStringLiteral("rotaryObjDiameter"), config.objDiameter);
    d.setBool(QStringLiteral("rotaryIsChuck"), config.isChuck);
    d.setBool(QStringLiteral("rotarySplitByShape"), config.splitByShape);
    d.setBool(QStringLiteral("rotaryRunWholeSlice"), config.runWholeSlice);
    d.setFloat(QStringLiteral("rotarySplitSize"), config.splitSize);
    d.setFloat(QStringLiteral("rotarySplitOverlap"), config.splitOverlap);
    d.setFloat(QStringLiteral("rotaryMaxShapeSize"), config.maxShapeSize);
    d.setFloat(QStringLiteral("rotaryOutputCenter"), config.outputCenter);
    return true;
}

// Only the keys present overwrite the caller's record: no defaults are filled, so a set-up
// dialog can overlay what the device holds on what it shows.
bool Protocol_Galvo::GetExternalAxisConfig(ExternalAxisConfig &config, int index)
{
    // The index is checked before a key is built from it, and on false the caller's record is
    // untouched.
    if (!m_device || index < 0 || index >= kExternalAxisCount)
        return false;
    const DeviceDefinition &d = *m_device;
    d.getInt(axisKey(index, "Axis"), config.axis);
    d.getFloat(axisKey(index, "Steps"), config.stepsPerUnit);
    d.getInt(axisKey(index, "MinSpeed"), config.minSpeed);
    d.getInt(axisKey(index, "MaxSpeed"), config.maxSpeed);
    d.getInt(axisKey(index, "AccelTime"), config.accelTimeMs);
    d.getInt(axisKey(index, "ReturnSpeed"), config.returnSpeed);
    d.getInt(axisKey(index, "HomeSpeed"), config.homeSpeed);
    d.getInt(axisKey(index, "HomeTimeout"), config.homeTimeout);
    d.getBool(axisKey(index, "IsRotary"), config.isRotary);
    d.getBool(axisKey(index, "Reverse"), config.reverseDirection);
    d.getBool(axisKey(index, "ReturnToStart"), config.doReturn);
    d.getBool(axisKey(index, "DoHome"), config.doHome);
    return true;
}

bool Protocol_Galvo::SetExternalAxisConfig(const ExternalAxisConfig &config, int index)
{
    // The same guard as in the reader: index 2 would otherwise create an external2_ set that the
    // reader refuses to return.
    if (!m_device || index < 0 || index >= kExternalAxisCount)
        return false;
    DeviceDefinition &d = *m_device;
    // Unlike the rotary record, this one has keys for homing speed, time-out and switch, so those
    // survive a write and a read.
    d.setInt(axisKey(index, "Axis"), config.axis);
    d.setFloat(axisKey(index, "Steps"), config.stepsPerUnit);
    d.setInt(axisKey(index, "MinSpeed"), config.minSpeed);
    d.setInt(axisKey(index, "MaxSpeed"), config.maxSpeed);
    d.setInt(axisKey(index, "AccelTime"), config.accelTimeMs);
    d.setInt(axisKey(index, "ReturnSpeed"), config.returnSpeed);
    d.setInt(axisKey(index, "HomeSpeed"), config.homeSpeed);
    d.setInt(axisKey(index, "HomeTimeout"), config.homeTimeout);
    d.setBool(axisKey(index, "IsRotary"), config.isRotary);
    d.setBool(axisKey(index, "Reverse"), config.reverseDirection);
    d.setBool(axisKey(index, "ReturnToStart"), config.doReturn);
    d.setBool(axisKey(index, "DoHome"), config.doHome);
    return true;
}
