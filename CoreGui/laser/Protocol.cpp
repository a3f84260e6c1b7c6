#include "laser/Protocol.h"

#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "laser/connections/Connection.h"

Protocol::Protocol(DeviceDefinition *device)
    : m_device(device)
{
}

Protocol::~Protocol() = default;

void Protocol::SetConnection(Connection *connection)
{
    m_connection = connection;
}

bool Protocol::IsConnectionAvailable()
{
    return m_connection && m_connection->IsAvailable();
}

bool Protocol::IsGalvo() const
{
    return false;
}

bool Protocol::SupportsCylinderCorrection() const
{
    return false;
}

bool Protocol::SupportsRotary() const
{
    return true;
}

bool Protocol::GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus,
                                     bool &convex)
{
    if (!m_device)
        return false;
    enabled = m_cylinderCorrectionOn;
    axis = kDefaultCcAxis;
    diameter = kDefaultCcDiameter;
    focus = kDefaultCcFocus;
    convex = kDefaultCcConvex;
    m_device->getInt(QStringLiteral("ccAxis"), axis);
    m_device->getFloat(QStringLiteral("ccDiameter"), diameter);
    m_device->getFloat(QStringLiteral("ccFocus"), focus);
    m_device->getBool(QStringLiteral("ccConvex"), convex);
    return true;
}

bool Protocol::SetCylinderCorrection(bool enabled, int32_t axis, float diameter, float focus,
                                     bool convex)
{
    if (!m_device)
        return false;
    m_cylinderCorrectionOn = enabled;
    m_device->setInt(QStringLiteral("ccAxis"), axis);
    m_device->setFloat(QStringLiteral("ccDiameter"), diameter);
    m_device->setFloat(QStringLiteral("ccFocus"), focus);
    m_device->setBool(QStringLiteral("ccConvex"), convex);
    return true;
}

bool Protocol::GetRotaryConfig(bool &, int32_t &, float &, float &)
{
    return false;
}

bool Protocol::SetRotaryConfig(bool, int32_t, float, float)
{
    return false;
}

bool Protocol::GetRotaryEnabled(bool &)
{
    return false;
}

bool Protocol::SetRotaryEnabled(bool)
{
    return false;
}

bool Protocol::GetGalvoRotaryConfig(GalvoRotaryConfig &)
{
    return false;
}

bool Protocol::SetGalvoRotaryConfig(const GalvoRotaryConfig &)
{
    return false;
}
