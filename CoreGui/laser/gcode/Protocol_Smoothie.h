#pragma once
// The driver of Smoothieware boards: hardware flow control on the board's own USB id, S values
// from 0 to 1, "fire" for test firing, and a pierce made by a small Z movement.

#include "laser/gcode/Protocol_GCode.h"

class Protocol_Smoothie : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_Smoothie(DeviceDefinition *device = nullptr);
    ~Protocol_Smoothie() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;
    void LoadSettings() override;
    // Refuses an empty text and ends the text with a line feed.
    bool SendCommand(const QByteArray &text, bool wait) override;

    bool SupportsGCodeClustering() override;
    bool SupportsCutThrough() override;
    bool LacksFastPausing() override;
    bool UsesSScale() override;
    bool DwellIsMilliseconds() override;

    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    bool ReportsInInches() override;
    // Pierces by moving Z up and back down at a feed that takes the delay, firing on both.
    void DwellFireCommand(float powerPercent, float delayMs, QByteArray &out) override;

    // Millimetres the head moves up and back down to pierce.
    float dwellZDistance = 0.01f;

protected:
    void setUpSerialPort(Connection_Serial &serial) override;
};
