#pragma once
// The driver of the Glowmark 2 / Core: a G-code controller with a memory card, a beeper, a
// motorised Z that homes to the top and a blower with speed control, on USB serial or on the
// network (port 23). It speaks through the Smoothieware worker. Created by its device type's
// factory; it owns its worker. The Glowmark Pro driver builds on it.

#include "laser/gcode/Protocol_GCode.h"

#include <QJsonValue>
#include <QPointer>
#include <QStringList>

class Protocol_Glowmark2 : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_Glowmark2(DeviceDefinition *device = nullptr);
    ~Protocol_Glowmark2() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;
    // Port 23, whatever the device's "NetworkPort" says.
    bool GetTCPPort(uint16_t &port) override;
    // Stores the device, then forces "EnableZ" on and "RelativeZOnly" and "NegativeZ" off in
    // it: the machine's Z always moves absolutely, upwards positive.
    void SetDevice(DeviceDefinition *device) override;
    // Ends the text with a line feed; an empty text goes as a bare line feed.
    bool SendCommand(const QByteArray &text, bool wait) override;

    bool SupportsReadSimParams() override;
    // Fixed values of the machine: the controller is not asked.
    bool ReadSimParams(MotionSimSettings &settings) override;
    bool SupportsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsAutoFocus() override;
    bool SupportsFocusHeight() override;
    bool SupportsAirAssistPower() override;
    bool LacksFastPausing() override;
    bool SupportsLaserFire() override;
    bool SupportsRotaryAxis(int axis) override;
    bool SupportsRotary() const override;
    bool ReportsInInches() override;

    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;
    // Z to the top and set, X and Y homed, then the beeps.
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    // "M08" with the layer's blower override as an S value of 0 to 255; off "M09".
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PositionQueryCommand() override;
    // "!" and "~" only when the device's "IsGlowmark3" is on; otherwise the stream is held in
    // the worker and nothing is sent.
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    // Laser off, "M2", then (for the known Start From modes) Z up, the finish move and the
    // end beeps.
    QByteArray JobEndCommands(int startFromMode) override;
    // Its end moves stay in the job's own mode: only an absolute job's finish is a known point.
    bool JobFinishPoint(int startFrom, QPointF start, QPointF &finish) override;

    // The calibration Z offset has not been read from or written to the card since this
    // driver was made.
    bool focusDataPending = true;

    // ---- Files on the controller's card (Protocol_Glowmark2_Card.cpp) ----
    // Each keeps the worker's position polling off while it runs. Names are relative to the
    // card's folder (cardFolder) and go out in the local 8-bit encoding.
    // The file's reply lines, each ended by "\n"; false without a worker, when the command
    // could not be sent, or when the card answers "File not found:". A reply that does not
    // end within kCardReadMs gives what came so far.
    bool readCardFile(const QString &name, QByteArray &out);
    // Writes the file; true only once the controller confirmed the command and the data.
    // Failures are reported at level 2.
    bool uploadCardFile(const QString &name, const QByteArray &bytes);
    // The calibration Z offset ("CalibrationZOffset"): from the card until it has been read
    // or written once, then from the device's settings.
    bool readFocusData(float &out);
    // Stores the offset in the device, then on the card; false when the card did not take it.
    bool writeFocusData(float value);
    // The camera calibration (kLensDataKeys) between the device's settings and the card. A
    // restore takes only values in their stored form and changes nothing when the file is
    // not a JSON object; a write sends the keys the device holds and answers whether the
    // card took them.
    bool readLensData();
    bool writeLensData();
    bool WriteLensData() override { return writeLensData(); }
    bool ReadLensData() override { return readLensData(); }
    // Sends the firmware and, when not empty, the start-up program and configuration under
    // temporary names, puts them in place and resets the controller. Stops at the first
    // failure, leaving what was sent under its temporary name; refuses an empty firmware.
    bool updateFirmware(const QByteArray &firmware, const QByteArray &onBoot, const QByteArray &config);

    // The camera keys of the lens data file, in the order they are restored.
    static const QStringList &lensDataKeys();
    // Whether `value` has the form key's calibration is stored in (a boolean, a number, or an
    // array of numbers of the key's length).
    static bool hasLensDataForm(const QString &key, const QJsonValue &value);

    static constexpr int kCardReadMs = 3000;
    // The card finishes writing a file after its transfer; tests shorten it.
    int cardWriteSettleMs = 2000;

protected:
    // The card's folder in commands ("/sd/"; the Pro's "/") and the calibration files in it.
    virtual QByteArray cardFolder() const;
    virtual QString lensDataFile() const;
    virtual QString focusDataFile() const;
    // A card transfer while polling is off: "upbin <path>" waited for, the bytes as lowercase
    // hex with 0x1A, confirmed, the settle time, then a line end, whose answer is waited for
    // so that the next command finds the worker free. Reports "KF: Upload failed" for the
    // command and "Upload failed" for the data.
    bool transferCardFile(const QByteArray &path, const QByteArray &bytes);
    // Waits, processing events, until the worker holds no request (up to its stall bound, after
    // which it gives one up itself). False when the driver was released meanwhile.
    bool waitForWorkerFree();
    // Leaves `text` and waits for its own answer, up to the worker's stall bound once the
    // bytes have gone, processing events; true only for "ok". False, too, when the driver was
    // released meanwhile: the caller then checks its own pointer before touching anything.
    bool sendConfirmed(const QByteArray &text);
    // Runs the event loop for `ms`. The window may release the device inside it (a device
    // switch, a disconnect): false when `driver` went, after which nothing of it is touched.
    static bool processEventsFor(const QPointer<Protocol_Glowmark2> &driver, int ms);
    // A level-2 report through the message callback.
    void reportCardError(const QString &text);
    // A card command through SendCommand, waited for; false when refused or not answered.
    bool cardCommand(const QByteArray &command);

    void setUpSerialPort(Connection_Serial &serial) override;
    // The job end without its closing beeps, which the Pro replaces.
    QByteArray jobEndMoves(int startFromMode);
    // "M08", and " S" with the blower override's percent times `scale`, when set.
    QByteArray blowerCommand(bool on, const CutSetting *layer, float scale);
};
