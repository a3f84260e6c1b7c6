#pragma once
// The state and command texts every G-code driver shares: the settings taken from the device,
// the output options the texts and the line writers read, the connection options, and the
// texts of the short commands (home, abort, laser, air, queries, pause). Each firmware is a
// small subclass; the main window owns the driver, the driver owns its streaming worker.

#include "laser/Protocol.h"

#include <QByteArray>
#include <QMap>

#include <atomic>
#include <cstdint>

class Connection_Serial;
class Protocol_GCode_Thread;

class Protocol_GCode_Base : public Protocol
{
    Q_OBJECT
public:
    explicit Protocol_GCode_Base(DeviceDefinition *device = nullptr);
    ~Protocol_GCode_Base() override;

    // Set-up.
    void LoadSettings() override;
    void SetDevice(DeviceDefinition *device) override;
    void SetConnection(Connection *connection) override;
    bool GetTCPPort(uint16_t &port) override;
    int GetBaudRate() override;
    void SetBaudRate(int baud) override;
    float GetSScale() override;
    void SetSScale(float scale) override;
    void SetOutputAxes(bool swapXY, bool negativeWorkspace) override;
    bool GetUserOrigin(float origin[2]) override;
    bool HasWorkOffsets() override;
    bool SupportsOverrides(int kind) override;

    // What every G-code kind can do.
    bool IsGCodeBased() override;
    bool SupportsUserOrigin() override;
    bool SupportsGoToOrigin() override;
    bool SupportsFinishPosition() override;
    bool SupportsZAxis() override;
    bool SupportsAAxis() override;
    bool SupportsMaterialHeight() override;
    bool SupportsSkipWhite() override;
    bool HasConsole() override;
    bool SupportsStartEndPause() override;
    bool SupportsOverscan() override;
    bool SupportsG0Overscan() override;
    bool SupportsMachineCoordinates() override;
    bool SupportsOutlineFrame() override;
    bool SupportsContinuousFrame() override;

    // Until the motion commands and the streaming worker take these over, a G-code driver
    // reads no position, moves nothing and refuses every job.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    bool Home() override;
    int SendJob(const QByteArray &job, const QString &name, int flags) override;

    // Command texts. An empty text means the firmware has no such command and nothing is sent.
    virtual QByteArray HomeCommand();
    virtual QByteArray AbortCommand() = 0;
    // The laser-on text (on) or the laser-off text; `dynamic` asks for the power-following
    // mode where the firmware has one.
    virtual QByteArray LaserOffCommand(bool on, bool dynamic) = 0;
    virtual QByteArray LaserModeCommand();
    // `layer` is the layer being written, null outside a job.
    virtual QByteArray AirAssistCommand(bool on, const CutSetting *layer);
    virtual QByteArray ZProbeCommand();
    virtual QByteArray PositionQueryCommand();
    virtual QByteArray StatusQueryCommand();
    virtual QByteArray PauseCommand();
    virtual QByteArray ResumeCommand();
    // The lines that end a job for the given Start From mode.
    virtual QByteArray JobEndCommands(int startFromMode);
    virtual bool SupportsGrblJog();
    virtual bool UsesStatusPolling();
    virtual void PollStatus();
    // Run by the worker after it has read the controller's settings.
    virtual void ParseMachineConfiguration();
    virtual void OnConnectCommands();
    virtual bool ReportsInInches() = 0;

    // Writes `value` with |places| decimals in the G-code number format, honouring
    // stripLeadingZero; returns the value as written. A value that cannot be written appends
    // "0" and sets numberError.
    float appendNumber(float value, int places, QByteArray &out);
    // Compares the controller's reported travels (mm) with the device's bed and raises
    // machineSizeMismatch, with one level -3 message, when they differ by a whole millimetre.
    void checkMachineSize(float travelX, float width, float travelY, float height, float travelZ);

    // Settings and output options. Written on the GUI thread before the worker starts and on
    // later LoadSettings calls; the worker only reads them.
    QByteArray axisLetters = QByteArrayLiteral("XYZAB"); // letters of axis indices 0 to 4
    int32_t laserMode = 1; // 1: powered by S words while on; 0: switched around every cut
    bool constantPower = false; // the layer being written asks for constant power
    float sScale = 1.0f;        // S value of 100 % power
    bool homeOnStartup = true;
    bool enableUserFinish = true;
    bool stripLeadingZero = false; // numbers between -1 and 1 lose their leading zero
    bool omitRepeatedMotion = false;
    bool skipWhite = false;
    bool useG0ForOverscan = false;
    bool whiteAsG0 = false; // skipWhite with a white speed of exactly 0
    bool clustering = false;
    bool optimizeZ = false;
    bool enableGrblJog = false;
    bool positionTimer = false; // the worker polls the position
    bool snapMakerHeader = false;
    bool forceSValue = false;
    float skipWhiteSpeed = 0.0f; // mm/s
    bool negativeZ = false;
    float userOriginX = 0.0f, userOriginY = 0.0f; // mm
    float userFinishX = 0.0f, userFinishY = 0.0f; // mm
    bool transferMode = false;
    int32_t baudRate = 115200;
    bool enableDTR = false;
    int32_t targetBufferSize = 128; // bytes of the controller's receive buffer
    bool swapXY = false;
    bool negativeWorkspace = false;
    char axisLetterX = 'X';
    char axisLetterY = 'Y';
    float axisSign = 1.0f;
    int32_t outDecimals = 3; // decimal places of lengths
    int32_t sDecimals = 1;   // decimal places of S values
    // Set by the number writer when a value could not be written; cleared when a program, jog
    // or frame text begins, and checked before that text is sent.
    bool numberError = false;
    // The last program handed to SendJob was a job rather than a frame or a macro.
    bool lastSendWasJob = false;

    // Written by the worker, read by the main window's machine-size dialog.
    std::atomic<bool> machineSizeMismatch{false};
    float reportedTravelX = 0.0f, reportedTravelY = 0.0f, reportedTravelZ = 0.0f; // mm
    // Set by the worker once a status report carried work-coordinate offsets.
    std::atomic<bool> hasWorkOffsets{false};

    // The streaming worker, owned; created by Initialize.
    Protocol_GCode_Thread *workerThread = nullptr;

    static constexpr uint16_t kDefaultTcpPort = 23;

protected:
    // SetConnection's two steps that differ by firmware: the settings read for every kind of
    // connection, then the options of a serial port. The base reads nothing and only marks
    // the traffic as text.
    virtual void readConnectionSettings();
    virtual void setUpSerialPort(Connection_Serial &serial);
    // Air assist on the coolant outputs: "M7" with the device's "AirAssistM7", else "M8";
    // off "M9".
    QByteArray coolantAirAssistCommand(bool on);
    // "BaudRate" into baudRate and "EnableDTR" into enableDTR, each when present.
    void readBaudRateSetting();
    void readDtrSetting();
};
