#pragma once
// The driver of the Tarvo fiber galvo controllers. It reaches the board only through the
// galvo SDK's flat interface, bound at run time (GvcBinding), and uses no Connection of its
// own: connecting sets the SDK up and takes card 0, every state query re-tests the card and
// drops it when the SDK reports it lost, so the next query finds it again.

#include "core/geometry/Point2.h"
#include "laser/galvo/Protocol_Galvo.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

class Protocol_TARVOFiber_Thread;
class QProgressDialog;

// The device type's factory.
Protocol *createTarvoFiberProtocol();

class Protocol_TARVOFiber : public Protocol_Galvo
{
    Q_OBJECT
public:
    explicit Protocol_TARVOFiber(DeviceDefinition *device = nullptr);
    ~Protocol_TARVOFiber() override;

    bool GetUSBDeviceIDs(QList<int> &ids) override;
    void SetConnection(Connection *connection) override;
    void LoadSettings() override;
    bool Initialize() override;
    QString GetName() override { return QStringLiteral("TARVOFiber"); }

    bool IsConnected() override { return ensureConnected(); }
    bool IsReady() override { return ensureConnected(); }
    bool IsBusy() override;
    bool CanSend() override;
    bool IsPaused() override;
    bool ExternalFrameTriggered() override;
    bool ExternalStartTriggered() override;
    bool ExternalStopTriggered() override;
    bool IsDoorOpen() override;
    int ReadInputPort(int port) override;
    bool SupportsPulseWidth() override;
    bool HasAltSource() override;

    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }
    // Fills list 1 of the card with the plan, every point taken relative to `centre` (field
    // mm), and hands it to the worker, which starts it. False when no card answers.
    bool BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job, QRectF &bounds,
                       QPointF centre) override;

    // The job on the card.
    float GetJobProgress() override;
    float GetElapsedTime() override;
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;

    // Framing: one outline run with the red pointer, and the frame loop the card repeats
    // until it is stopped. Neither fires the source.
    using Protocol::ShowTightFrame;
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepLaserOn, bool wait) override;
    void ResetFrameShapes() override;
    float SetFrameShapes(const QList<Point2> &points, QPointF offset) override;
    void RunFrameLoop() override;
    void StopExecution() override;
    void SetRedLight(bool on) override;

    // The external axes: positions are kept here in steps, the board's is never read.
    bool MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs, int steps,
                          bool relative) override;
    // The board cannot home its axes: always false, `position` set to the kept one.
    bool ReadExternalAxisPosition(int axis, int timeoutMs, int &position) override;
    bool IsExternalAxisMoving() override;

    void ResetGalvoState() override;
    void FinishSequence() override {}
    bool HasFocusLightOutput() override { return FocusLightPortBit != -1; }
    void SetFocusLight(bool on) override;
    bool HasDualSource() override { return false; }

    // Connection handling, also used by the job and framing code.
    bool openCard();
    bool ensureConnected();
    void closeCard();
    bool queryCardState(bool &ready, bool &paused);
    // Pushes the field geometry, correction, laser mode and speeds to the card.
    void applyDeviceParameters(int laserControl, int redLight);
    void writeOutputBit(bool on, int bit, bool activeHigh);
    void writeOutputBitInList(bool on, int bit, bool activeHigh);
    bool readInputBit(int bit, bool activeHigh);

    // A job is on the card, or handed to the worker and not yet started.
    bool jobActive() const;
    // Makes the worker (not started); Initialize makes and starts it.
    Protocol_TARVOFiber_Thread *createWorker();
    // The power list commands for `percent` on a layer of `frequency` Hz and `pulseWidth`.
    void applyPower(double percent, int32_t frequency, float pulseWidth);
    // Puts the outputs right once a card lost during a job answers again: laser control off,
    // busy off, ready on, before anything else goes to it.
    void restoreAfterLostJob();
    // Waits (GUI thread) while the board is busy, at most `guiWaitLimitMs`; false and a log
    // line when the limit ends the wait.
    bool waitWhileBusy(int sleepMs, const char *what);
    // "Job completed in 1:05" / "1:02:05".
    static QString completionText(int64_t elapsedMs);

    // The SDK's laser mode for a laser type and fiber source.
    static int laserModeFor(int laserType, int fiberType);
    // Results the SDK gives when the card is gone.
    static bool isCardLost(int result);

    static constexpr int kSdkAlreadySetUp = 0x240000;
    static constexpr int kModeCo2 = 0;
    static constexpr int kModeFiber = 2;
    static constexpr int kModeMopa = 3;
    static constexpr int kModeUv = 4;

    // Connection state.
    bool libraryBound = false;
    bool sdkReady = false;
    bool cardHeld = false;
    int32_t listBase = 0;      // free board buffer in bytes, from the first status
    bool correctionLoaded = false;
    int closeSettleMs = 200;   // pause after the cards are removed
    int guiWaitLimitMs = 5000; // longest GUI-thread wait for the board
    int tightFrameMs = 2000;   // how long the outline frame repeats
    std::unique_ptr<Protocol_TARVOFiber_Thread> worker;
    double appliedPower = -1.0; // percent, the varying-power modes' last value, kept across jobs
    // The frame loop.
    bool frameLoopActive = false;
    QPointF frameOffset;
    QList<Point2> framePoints; // negative x: a dark move to (-x, -y)
    double axisPosition[kExternalAxisCount] = {0.0, 0.0};
    int lastMovedAxis = 0;

    // Device settings (LoadSettings).
    float FrameSpeed = 4000.0f;
    float MaxSpeed = 7000.0f;
    int32_t Default_LaserOn_TC = 100;
    int32_t Default_LaserOff_TC = 100;
    int32_t Default_End_TC = 100;
    int32_t Default_Polygon_TC = 100;
    QString CorrectionFile;
    float FieldOffsetX = 0.0f;
    float FieldOffsetY = 0.0f;
    float FieldAngle = 0.0f;
    bool Galvo_1_is_X = true;
    float Galvo_1_Sign = 1.0f, Galvo_2_Sign = 1.0f;
    float Galvo_1_Scale = 1.0f, Galvo_2_Scale = 1.0f;
    float Galvo_1_Bulge = 1.0f, Galvo_2_Bulge = 1.0f;
    float Galvo_1_Skew = 1.0f, Galvo_2_Skew = 1.0f;
    float Galvo_1_Trapezoid = 1.0f, Galvo_2_Trapezoid = 1.0f;
    int32_t Default_MinJumpDelay = 200;
    int32_t Default_MaxJumpDelay = 400;
    float Default_MaxJumpDistance = 10.0f;
    int32_t Laser_FiberType = 0;
    bool Laser_AnalogEnabled = false;
    bool Laser_QPulseWidthEnabled = false;
    float Laser_OpenMODelay = 8000.0f;
    int32_t ReadyPortBit = -1;
    bool ReadyBitHigh = true;
    int32_t BusyPortBit = -1;
    bool BusyBitHigh = true;
    int32_t RedLightPortBit = -1;
    bool RedLightBitHigh = true;
    int32_t StartFramePortBit = -1;
    bool StartFrameBitHigh = true;
    int32_t StartMarkPortBit = -1;
    bool StartMarkBitHigh = true;
    int32_t StopMarkPortBit = -1;
    bool StopMarkBitHigh = true;
    int32_t DoorProtectPortBit = -1;
    bool DoorProtectBitHigh = true;
    int32_t FocusLightPortBit = -1;
    bool FocusLightBitHigh = true;
    int32_t ChooseLaser2PortBit = -1;
    bool ChooseLaser2BitHigh = true;
    bool RedLightAlways = false;
    bool RedLightBlanking = true;
    int32_t RedLightJumpDelay = 100;
    float RedDotOffsetX = 0.0f, RedDotOffsetY = 0.0f;
    float RedDotScaleX = 1.0f, RedDotScaleY = 1.0f;
    float RedDotRestX = 0.0f, RedDotRestY = 0.0f;
    // Held for the galvo settings dialog; the Tarvo board does not act on them.
    float Laser_MinFreq = 20.0f;
    float Laser_MaxFreq = 80.0f;
    float Laser_TicklePulse = 1.0f;
    float Laser_TickleFreq = 5.0f;
    bool Laser_TickleEnable = true;
    bool Laser_PWMEnabled = true;
    bool Laser_CO2FPKEnable = false;
    float Laser_CO2FPKStart = 10.0f;
    float Laser_CO2FPKIncrement = 10.0f;
    bool StartMarkPulseMode = true;
    int32_t DoneMarkPortBit = -1;
    bool DoneMarkBitHigh = true;
    int32_t DoneMarkDuration = 50;

private:
    Connection *m_connection = nullptr; // stored, never used
};
