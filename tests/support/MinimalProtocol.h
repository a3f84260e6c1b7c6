#pragma once
// The smallest concrete driver: it implements only the abstract slots, so every other answer
// is the base class's own. Position and jog results are switches, and each abstract call is
// counted, for tests of the answers the base derives from them.

#include "laser/Protocol.h"

#include <QStringList>

namespace testsupport {

class MinimalProtocol : public Protocol
{
public:
    using Protocol::Protocol;

    bool positionOk = true;
    OptionalFloat reportedZ; // what GetPosition writes to z when positionOk
    bool jogXYOk = true;
    bool jogZOk = true;
    QStringList calls;

    // Make the device-backed rotary readers reachable for tests.
    using Protocol::readRotaryConfig;
    using Protocol::readRotaryEnabled;
    using Protocol::writeRotaryConfig;
    using Protocol::writeRotaryEnabled;

    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override { return QStringLiteral("Minimal"); }
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &) override
    {
        calls << QStringLiteral("GetPosition");
        if (!positionOk)
            return false;
        x.value = 1.0f;
        y.value = 2.0f;
        if (reportedZ.valid)
            z = reportedZ;
        return true;
    }
    bool JogXY(float, float, float, float, int) override
    {
        calls << QStringLiteral("JogXY");
        return jogXYOk;
    }
    bool JogZ(float, float, float, int) override
    {
        calls << QStringLiteral("JogZ");
        return jogZOk;
    }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }
    int SendJob(const QByteArray &, const QString &, int) override { return kJobRefused; }
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &) override
    {
        calls << QStringLiteral("GenerateCuts");
        return false;
    }
};

} // namespace testsupport
