#pragma once
// The driver of JCZ galvo boards (LMC2, LMC4, USB-Lite, LMC-Dynamic): it builds marking jobs
// into the list packets of its worker, through the field transform. The device list owns the
// definition it reads; the driver owns its worker.

#include "core/geometry/Matrix2x3.h"
#include "laser/galvo/Protocol_Galvo.h"

#include <cstdint>
#include <memory>

class PathShape;
class Protocol_JCZFiber_Thread;
struct SubLayer;

// The device type's factory.
Protocol *createJczFiberProtocol();

class Protocol_JCZFiber : public Protocol_Galvo
{
    Q_OBJECT
public:
    explicit Protocol_JCZFiber(DeviceDefinition *device = nullptr);
    ~Protocol_JCZFiber() override;

    QString GetName() override { return QStringLiteral("JCZFiber"); }
    void SetConnection(Connection *connection) override;
    bool GetUSBDeviceIDs(QList<int> &ids) override;
    bool IsConnected() override;
    // False without a connection; else applies the settings and starts the worker, which
    // connects by itself.
    bool Initialize() override;
    bool IsBusy() override;
    bool IsPaused() override;
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;
    float GetJobProgress() override;
    float GetElapsedTime() override;
    bool ExternalFrameTriggered() override;
    bool ExternalStartTriggered() override;
    bool ExternalStopTriggered() override;
    bool IsDoorOpen() override;
    int ReadInputPort(int port) override;
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }
    // Back to an uncorrected 100 mm field; the laser and port settings stay.
    void ResetGalvoState() override;
    // Ends a repeat sequence: the worker sets the idle outputs and pulses the done output once;
    // waits up to finishWaitMs while the board is busy.
    void FinishSequence() override;
    bool HasFocusLightOutput() override { return false; }
    void SetFocusLight(bool) override {}
    // A USB-Lite dual-source board was found.
    bool HasDualSource() override;

    // Reads the device's settings (a key missing or of another type keeps its value), hands
    // them to the worker and rebuilds the correction tables and the field transform.
    void LoadSettings() override;
    bool SupportsPulseWidth() override;
    bool HasAltSource() override { return ChooseLaser2PortBit != -1; }

    // Framing with the red pointer: one outline repeated for tightFrameMs, and the frame loop
    // the caller keeps topped up until StopExecution.
    using Protocol::ShowTightFrame;
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepLaserOn, bool wait) override;
    void ResetFrameShapes() override;
    float SetFrameShapes(const QList<Point2> &points, QPointF offset) override;
    void RunFrameLoop() override;
    void StopExecution() override;
    void SetRedLight(bool on) override;

    // The external axis: the worker moves it (minSpeed and maxSpeed become the move's two
    // parameters, accelTimeMs its third; the flag re-initialises the board first) and reads
    // its position.
    bool MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs, int steps,
                          bool reinitialise) override;
    bool ReadExternalAxisPosition(int axis, int timeoutMs, int &position) override;
    bool IsExternalAxisMoving() override;

    // Builds one marking job around `centre` (field millimetres) and queues its packets, the
    // last one final, for the worker. False, with nothing queued or lost, for a field without
    // size or a plan with a coordinate that is not a number.
    bool BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                       QRectF &bounds, QPointF centre) override;
    // Rebuilds FieldTransform (and the worker's units) from the settings below.
    void updateFieldTransform();
    // A jump (mark false) or a mark to `point`, millimetres from the field centre.
    void moveTo(bool mark, Point2 point);

    Protocol_JCZFiber_Thread &thread() { return *worker; }
    // The worker runs (Initialize started it).
    bool workerRunning() const;
    // Copies the port, laser and red-light settings into the worker.
    void applyWorkerSettings();

    // Reads the correction file named by CorrectionFile: its flags, and its tables when it has
    // them. A file whose header reads but whose tables do not leaves the correction in use as
    // it was; correctionFileError says why a file was not taken.
    void loadCorrectionFile();
    // The correction tables from the file, or computed from the six bulge, skew and trapezoid
    // settings (none when all are 1); then the worker sends the start-up parameters again.
    void updateCorrectionTables();
    // Both tables from the six settings, in the board's sign-magnitude form.
    void computeCorrectionTables(QList<int16_t> &galvo1, QList<int16_t> &galvo2) const;

    QString CorrectionFile;
    float Galvo_1_Bulge = 1.0f;
    float Galvo_2_Bulge = 1.0f;
    float Galvo_1_Skew = 1.0f;
    float Galvo_2_Skew = 1.0f;
    float Galvo_1_Trapezoid = 1.0f;
    float Galvo_2_Trapezoid = 1.0f;
    bool corFileHasTable = false;
    QList<int16_t> correctionTable1; // empty: no table
    QList<int16_t> correctionTable2;

    static constexpr uint32_t kRunningBoardId = 0x95889899u;
    static constexpr uint32_t kLoaderBoardId = 0x95889980u;
    static constexpr uint8_t kWriteEndpoint = 0x02;
    static constexpr uint8_t kReadEndpoint = 0x88;

    Matrix2x3 FieldTransform;
    // How long job building waits for the worker to read the galvo position.
    int positionWaitMs = kPositionWaitMs;

    // Device settings used by the field transform and job building.
    float FieldOffsetX = 0.0f;
    float FieldOffsetY = 0.0f;
    float FieldAngle = 0.0f;
    bool Galvo_1_is_X = true;
    float Galvo_1_Sign = 1.0f;
    float Galvo_2_Sign = 1.0f;
    float Galvo_1_Scale = 1.0f;
    float Galvo_2_Scale = 1.0f;
    bool CorScaleOverride = false;
    bool corFileValid = false; // a correction table is in use
    QString correctionFileError;      // why the last correction file read was not taken
    float MaxSpeed = 7000.0f;
    int32_t Default_LaserOn_TC = 100;
    int32_t Default_LaserOff_TC = 100;
    int32_t Default_End_TC = 100;
    int32_t Default_Polygon_TC = 100;
    int32_t Default_MinJumpDelay = 200;
    int32_t Default_MaxJumpDelay = 400;
    float Default_MaxJumpDistance = 10.0f;
    int32_t Laser_FiberType = 0;
    bool Laser_QPulseWidthEnabled = false;
    bool Laser_OscillatorOnDemand = false;
    float Laser_OpenMODelay = 8000.0f; // µs
    float Laser_UV_MinPulse = 1.0f;
    float Laser_UV_MaxPulse = 20.0f;
    bool Laser_CO2FPKEnable = false;
    float Laser_CO2FPKStart = 10.0f;
    float Laser_CO2FPKIncrement = 10.0f;
    int32_t ChooseLaser2PortBit = -1;
    bool ChooseLaser2BitHigh = true;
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
    int32_t DoneMarkPortBit = -1;
    bool DoneMarkBitHigh = true;
    bool StartMarkPulseMode = true;
    int32_t DoneMarkDuration = 50;
    bool RedLightAlways = false;
    float RedDotRestX = 0.0f;
    float RedDotRestY = 0.0f;
    bool Laser_PWMEnabled = true;
    float Laser_MaxFreq = 80.0f;
    float Laser_TicklePulse = 1.0f;
    float Laser_TickleFreq = 5.0f;
    bool Laser_TickleEnable = true;
    int finishWaitMs = 2000;
    float FrameSpeed = 4000.0f;
    float Laser_MinFreq = 20.0f;
    float Laser_SPI_Simmer = 0.0f;
    bool RedLightBlanking = false;
    int32_t RedLightJumpDelay = 100; // µs
    float RedDotOffsetX = 0.0f;
    float RedDotOffsetY = 0.0f;
    float RedDotScaleX = 1.0f;
    float RedDotScaleY = 1.0f;

    // Frame state: a point with negative x is stored negated and starts a new polyline.
    QList<Point2> frameShapes;
    QPointF frameOffset;
    int frameResumeIndex = 0;
    bool frameLoopRunning = false;
    int tightFrameMs = 2000;
    int frameStopWaitMs = 5000;
    static constexpr int kFrameQueueDepth = 4;

    static constexpr int kPositionWaitMs = 500;
    static constexpr int32_t kLaserSpi = 3;
    static constexpr int32_t kFiberJpt = 1;
    static constexpr int32_t kFiberIpgYlpm = 3;
    static constexpr int32_t kAltSourcePortBit = 16;

private:
    struct Timings;
    struct JobState;

    void emitLayer(JobState &job, const PathShape &path, float w0);
    void drawPlain(JobState &job, const PathShape &path, int firstPrimitive, Point2 centre);
    void drawVariablePower(JobState &job, const PathShape &path, int firstPrimitive,
                           Point2 centre, bool grayscaleSplit);
    void drawDotImage(JobState &job, const PathShape &path, Point2 centre);
    void drawWobble(JobState &job, const PathShape &path, Point2 centre);

    std::unique_ptr<Protocol_JCZFiber_Thread> worker;
};
