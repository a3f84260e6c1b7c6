#pragma once
// What the three DSP controller drivers (Ruida, TopWisdom, Trocen) share: the state their
// packet layer and file operations keep, the capability answers they give alike, and the
// form their job files are written in. Each driver belongs to the main window's activation,
// like every Protocol, and runs on the GUI thread.

#include "laser/Protocol.h"

#include <QMap>

#include <cstdint>

class DspWaitClock;
class QProgressDialog;

// What the TopWisdom and Trocen move builders keep between the moves of one job file:
// positions in micrometres.
struct DspMoveState
{
    float yScale = 1.0f;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t moveCount = 0;
    int64_t travelX = 0; // sums of |dx| and |dy| of the cuts
    int64_t travelY = 0;
    // Whether lastX/lastY hold a written position. A job body clears it at its start, so its
    // first move is written (absolute) wherever it lies.
    bool placed = true;
};

class Protocol_DSP : public Protocol
{
    Q_OBJECT
public:
    using Protocol::Protocol;
    ~Protocol_DSP() override;

    // The job file GenerateCuts writes: plain (false, the default) or in the controller's
    // transformed form, as the controller stores it and as files of the type are saved.
    void setControllerForm(bool on) override { m_controllerForm = on; }
    bool controllerForm() const { return m_controllerForm; }

    bool SupportsMachineSettings() override;
    bool SupportsGoToOrigin() override;
    bool ControllerChecksBounds() override;
    bool SupportsOutlineFrame() override;
    bool SupportsMinPower() override;
    bool IsConnected() override;
    bool IsReady() override;
    bool CanSend() override;
    float GetJobProgress() override;
    bool SupportsContinuousFrame() override;
    bool SupportsContinuousJogXY() override;
    bool SupportsContinuousJogZ() override;
    bool SupportsSendToMemory() override;
    bool FilesByIndex() override;
    bool SupportsAxisCalibration() override;
    QMap<QChar, int> GetAxisScaleSettings(const MachineSettingsTable &table) override;
    bool UsesInverseAxisScale() override;

    // The controller setting numbers that hold each axis's steps per unit.
    static constexpr int kAxisScaleU = 0x51;
    static constexpr int kAxisScaleX = 0x21;
    static constexpr int kAxisScaleY = 0x31;
    static constexpr int kAxisScaleZ = 0x41;
    static constexpr int kAxisScaleV = 0x61;
    static constexpr int kDefaultNetworkTimeoutMs = 5000;
    // The TopWisdom/Trocen exchange: the UDP acknowledgement wait, the answer limit on other
    // links, and an expected length above which the caller takes as much as comes.
    static constexpr int kExchangeWaitMs = 1000;
    static constexpr qsizetype kTakeAllAbove = 4091;

protected:
    // The axis letters and setting numbers this controller offers for axis calibration.
    virtual QMap<QChar, int> axisScaleCandidates() const;
    // Every byte of job from `from` on XORed with key (the TopWisdom and Trocen file form).
    static void xorFrom(QByteArray &job, qsizetype from, uint8_t key);
    // The TopWisdom/Trocen exchange steps. On UDP: whether the answer's head (00 00, then the
    // sent packet's bytes 2-3 XOR the key pair, plus 1) acknowledges `sent`.
    static bool answerHeadMatches(const QByteArray &sent, const QByteArray &answer, uint16_t keyWord);
    // Every pending datagram taken and thrown away, so a late answer is not taken for the next.
    void discardPendingAnswers();
    // Collects an answer within waitMs: on UDP the first datagram; elsewhere until `expected`
    // bytes came. True when something came and either `expected` did or the caller takes all.
    bool collectAnswer(QByteArray &answer, qsizetype expected, int waitMs);
    // On links without datagrams: the packet without its header, every byte taken and drained.
    bool writeWithoutHeader(const QByteArray &packet);
    // Writes the whole packet and waits for an answer whose head matches, `attempts` times at
    // most; `unkey` is XORed into what arrives (0 for none).
    bool exchangeDatagram(const QByteArray &packet, QByteArray &answer, qsizetype expected,
                          int waitMs, int attempts, uint16_t keyWord, uint8_t unkey);
    // Sends one message to the main window when it listens.
    void tellUser(const QString &text, int level);
    // The job start X/Y from the setup, less the device's process offset when it is on.
    void takeJobStart(const JobSetup &setup);

public:
    // Read from the controller by Initialize; millimetres.
    float bedWidth = 0.0f;
    float bedHeight = 0.0f;
    // Where the job starts, in job millimetres (copied by GenerateCuts).
    float jobStartX = 0.0f;
    float jobStartY = 0.0f;
    // The modal window of a running file operation; deleted through the event loop when its
    // operation ends.
    QProgressDialog *progressDialog = nullptr;
    int progressMaximum = 0;
    // The next detection or key check tries the candidate key bytes; every serial, FTDI or
    // libusb link re-arms it, and a successful set-up clears it.
    bool keySearch = true;
    // Acknowledgements wait the long time (file transfers, pause).
    bool longAck = false;
    bool ready = false;
    int keyIndex = 0;
    // Open time-out of the connection lease, and the long acknowledgement wait.
    int networkTimeout = kDefaultNetworkTimeoutMs;
    // 0 to 1 while a job runs, -1 when none.
    float jobProgress = -1.0f;

    // ---- Framing ----------------------------------------------------------------------
    // Where the head was when the last frame started, in micrometres; the frame ends there.
    int32_t frameStartX = 0;
    int32_t frameStartY = 0;
    // The clock the frame waits read and pause on; null for the process-wide one.
    DspWaitClock *waitClock = nullptr;
    DspWaitClock &frameClock() const;
    // ---- Progress window, target name and transfer texts (Protocol_DSP_Transfer.cpp) ----
    // The modal window of one file operation over the main window: width 300 at least, shown
    // after showAfterMs, a cancel button only when asked. The events it needs to paint run
    // whenever its value or label changes.
    void openProgress(int maximum, const QString &label, bool cancellable = false,
                      int showAfterMs = kProgressShowMs);
    void setProgressValue(int value);
    void setProgressLabel(const QString &label);
    // The operator cancelled the window, or it is gone.
    bool progressCancelled() const;
    void closeProgressDialog();
    // The name a file is stored under on the controller: the document's remembered name,
    // else its file's base name (upper-cased when upperBase), else defaultName; cut to
    // maxLength, confirmed by the operator, upper-cased and remembered. False when the
    // operator cancelled; overwrite holds the box's state.
    bool askTargetName(QByteArray &name, int maxLength, bool upperBase, const QByteArray &untitled,
                       const QByteArray &defaultName, bool &overwrite);
    // Milliseconds as minutes:seconds.milliseconds, with hours in front from one hour on.
    static QByteArray runTimeText(int64_t ms);
    // "Sending %1 Kb" with two decimals.
    static QString sendingLabel(qsizetype bytes);
    static constexpr int kProgressRange = 10000;
    static constexpr int kProgressShowMs = 100;
    static constexpr int kProgressWidth = 300;

private:
    bool m_controllerForm = false;
    bool m_progressCancellable = false;
};
