#pragma once
// The worker of the Glowmark Pro: the Smoothieware worker with the machine's own status report,
// which besides the positions carries the machine state, the laser temperature, further
// machine values and the replies of the network set-up. The values are written here, on the
// worker thread, and read from the GUI thread through the copies below.

#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include <QMutex>
#include <QString>

#include <atomic>

class Protocol_GCode_Thread_Glowmark3 : public Protocol_GCode_Thread_Smoothie
{
    Q_OBJECT
public:
    using Protocol_GCode_Thread_Smoothie::Protocol_GCode_Thread_Smoothie;

    // "<field|field|...>": positions ("MPOS:"/"WPOS:" in any case), "LTMP:", "LNOZ:", "MSTA:",
    // "MLID:", "MTYP:", "SSDF:", and the network replies ("NETINF:" and the others), which are
    // kept as the whole line without its brackets. Unknown fields are ignored; a value that
    // does not parse leaves its field as it was.
    void ParseStatusReport(QByteArray line) override;

    // Copies, safe from any thread.
    QString machineState() const;
    QString machineType() const;
    QString networkReply() const;
    void clearNetworkReply();
    float laserTemperature() const { return m_laserTemperature; }
    float lnozValue() const { return m_lnozValue; }
    int32_t ssdfValue() const { return m_ssdfValue; }
    int32_t mlidValue() const { return m_mlidValue; }

private:
    mutable QMutex m_textLock; // guards the three texts
    QString m_machineType;
    QString m_machineState;
    QString m_networkReply;
    std::atomic<float> m_laserTemperature{20.0f};
    std::atomic<float> m_lnozValue{30.0f};
    std::atomic<int32_t> m_ssdfValue{0};
    std::atomic<int32_t> m_mlidValue{1};
};
