#include "laser/dsp/Protocol_DSP.h"

#include "laser/dsp/DspPacket.h"

#include "document/DeviceDefinition.h"
#include "laser/MachineSettingsTable.h"
#include "laser/connections/Connection.h"
#include "planning/JobSetup.h"

#include <QSet>

// The progress window is not the driver's to delete: its operation deletes it through the
// event loop when it ends.
Protocol_DSP::~Protocol_DSP() = default;

bool Protocol_DSP::SupportsMachineSettings()
{
    return true;
}

bool Protocol_DSP::SupportsGoToOrigin()
{
    return true;
}

bool Protocol_DSP::ControllerChecksBounds()
{
    return true;
}

bool Protocol_DSP::SupportsOutlineFrame()
{
    return true;
}

bool Protocol_DSP::SupportsMinPower()
{
    return true;
}

bool Protocol_DSP::IsConnected()
{
    return m_connection && m_connection->IsOpen();
}

bool Protocol_DSP::IsReady()
{
    return ready;
}

bool Protocol_DSP::CanSend()
{
    return m_connection != nullptr;
}

float Protocol_DSP::GetJobProgress()
{
    return jobProgress;
}

bool Protocol_DSP::SupportsContinuousFrame()
{
    return true;
}

bool Protocol_DSP::SupportsContinuousJogXY()
{
    return true;
}

bool Protocol_DSP::SupportsContinuousJogZ()
{
    return true;
}

bool Protocol_DSP::SupportsSendToMemory()
{
    return true;
}

bool Protocol_DSP::FilesByIndex()
{
    return true;
}

bool Protocol_DSP::SupportsAxisCalibration()
{
    return true;
}

QMap<QChar, int> Protocol_DSP::axisScaleCandidates() const
{
    return {{QLatin1Char('U'), kAxisScaleU},
            {QLatin1Char('X'), kAxisScaleX},
            {QLatin1Char('Y'), kAxisScaleY},
            {QLatin1Char('Z'), kAxisScaleZ}};
}

QMap<QChar, int> Protocol_DSP::GetAxisScaleSettings(const MachineSettingsTable &table)
{
    QSet<int> present;
    for (const MachineSettingRow &row : table.rows)
        present.insert(row.id);
    QMap<QChar, int> found;
    const QMap<QChar, int> candidates = axisScaleCandidates();
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it)
        if (present.contains(it.value()))
            found.insert(it.key(), it.value());
    return found;
}

bool Protocol_DSP::UsesInverseAxisScale()
{
    return true;
}

void Protocol_DSP::tellUser(const QString &text, int level)
{
    if (messageCallback)
        messageCallback->ProtocolMessage(text, level);
}

void Protocol_DSP::takeJobStart(const JobSetup &setup)
{
    jobStartX = setup.originX;
    jobStartY = setup.originY;
    if (m_device && m_device->EnableProcessOffset) {
        jobStartX -= m_device->ProcessOffsetX;
        jobStartY -= m_device->ProcessOffsetY;
    }
}

void Protocol_DSP::xorFrom(QByteArray &job, qsizetype from, uint8_t key)
{
    if (from < job.size())
        xorDspBytes(key, job.data() + from, job.size() - from);
}
