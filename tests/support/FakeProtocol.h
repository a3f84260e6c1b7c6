#pragma once
// A device driver for tests: its family and features are switches, its rotary and
// cylinder-correction state plain members, and it records which setters were called.
// With `hasDevice` off its getters and setters answer false and touch nothing, like a
// driver without a device.

#include "document/GalvoRotaryConfig.h"
#include "laser/Protocol.h"

#include <QStringList>

namespace testsupport {

class FakeProtocol : public Protocol
{
public:
    bool galvo = false;
    bool cylinderCorrection = false;
    bool rotary = true;
    bool hasDevice = true;

    struct Cylinder
    {
        bool enabled = false;
        int32_t axis = 0;
        float diameter = 50.0f;
        float focus = 100.0f;
        bool convex = true;
    } cylinder;
    bool rotaryEnabled = false;
    int32_t rotaryAxis = 1;
    float rotarySteps = 360.0f;
    float rotaryDiameter = 50.0f;
    GalvoRotaryConfig galvoConfig;
    QStringList calls; // setter names in call order

    // The abstract slots, answering like a connected machine that accepts everything.
    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override { return QStringLiteral("Fake"); }
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return true; }
    bool JogZ(float, float, float, int) override { return true; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return true; }
    int SendJob(const QByteArray &, const QString &, int) override { return kJobSent; }
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &) override { return false; }

    bool IsGalvo() const override { return galvo; }
    bool SupportsCylinderCorrection() const override { return cylinderCorrection; }
    bool SupportsRotary() const override { return rotary; }

    bool GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus,
                               bool &convex) override
    {
        if (!hasDevice)
            return false;
        enabled = cylinder.enabled;
        axis = cylinder.axis;
        diameter = cylinder.diameter;
        focus = cylinder.focus;
        convex = cylinder.convex;
        return true;
    }
    bool SetCylinderCorrection(bool enabled, int32_t axis, float diameter, float focus,
                               bool convex) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetCylinderCorrection");
        cylinder = {enabled, axis, diameter, focus, convex};
        return true;
    }
    bool GetRotaryConfig(bool &enabled, int32_t &axis, float &steps, float &diameter) override
    {
        if (!hasDevice)
            return false;
        enabled = rotaryEnabled;
        axis = rotaryAxis;
        steps = rotarySteps;
        diameter = rotaryDiameter;
        return true;
    }
    bool SetRotaryConfig(bool enabled, int32_t axis, float steps, float diameter) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetRotaryConfig");
        rotaryEnabled = enabled;
        rotaryAxis = axis;
        rotarySteps = steps;
        rotaryDiameter = diameter;
        return true;
    }
    bool GetRotaryEnabled(bool &enabled) override
    {
        if (!hasDevice)
            return false;
        enabled = rotaryEnabled;
        return true;
    }
    bool SetRotaryEnabled(bool enabled) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetRotaryEnabled");
        rotaryEnabled = enabled;
        return true;
    }
    bool GetGalvoRotaryConfig(GalvoRotaryConfig &config) override
    {
        if (!hasDevice || !galvo)
            return false;
        config = galvoConfig;
        return true;
    }
    bool SetGalvoRotaryConfig(const GalvoRotaryConfig &config) override
    {
        if (!hasDevice || !galvo)
            return false;
        calls << QStringLiteral("SetGalvoRotaryConfig");
        galvoConfig = config;
        return true;
    }
};

} // namespace testsupport
