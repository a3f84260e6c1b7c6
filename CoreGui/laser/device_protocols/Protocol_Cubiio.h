#pragma once
// The driver of the Cubiio 2 and Cubiio 2 Plus, reached over HTTP. Jobs are the generic G-code
// job, uploaded to the machine as a file and run by name; everything that talks to the machine
// is done by a ProtocolCubiioWorker on the driver's own "Cubiio Worker Thread", which the
// driver asks through queued signals and waits on through the worker's reply flags. Created by
// its device type's factory; it owns the worker thread, and the worker goes with it.

#include "laser/gcode/Protocol_GCode.h"

#include <QByteArray>

class Connection_HTTP_Sync;
class ProtocolCubiioWorker;
class QThread;
struct ReplyFlag;

class Protocol_Cubiio : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_Cubiio(DeviceDefinition *device = nullptr);
    // Stops the worker thread: the polls stop talking, a pending request is aborted.
    ~Protocol_Cubiio() override;

    // Set-up: only the HTTP kind is kept as the machine's link; nothing is opened.
    void SetConnection(Connection *connection) override;
    // Starts the worker thread; false without an HTTP connection.
    bool Initialize() override;
    QString GetName() override;
    bool GetTCPPort(uint16_t &port) override;
    Protocol_GCode_Thread *CreateThread() override;

    // Capabilities that differ from the generic G-code driver's.
    bool UsesSScale() override;
    bool SupportsStartFromModes() override;
    bool SupportsUserOrigin() override;
    bool SupportsFinishPosition() override;
    bool SupportsRelativeZOnly() override;
    bool SupportsRotary() const override;
    // The machine keeps no rotary set-up: these answer as a driver without one does.
    bool GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation, float &diameter) override;
    bool SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter) override;
    bool GetRotaryEnabled(bool &enabled) override;
    bool SetRotaryEnabled(bool enabled) override;
    bool SupportsSendToMemory() override;
    bool ReportsInInches() override;
    QString GetJobFileType() override;
    QString GetJobFileFilter() override;

    // Command texts of the job writer.
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;

    // The machine takes no G-code commands: these answer false and send nothing.
    bool SendCommand(const QByteArray &text, bool wait) override;
    bool sendCommandSequence(const QByteArray &text) override;

    // Status from the worker's last polls.
    bool IsConnected() override;
    bool IsBusy() override;
    bool CanSend() override;
    bool IsPaused() override;
    float GetJobProgress() override;
    float GetElapsedTime() override;

    // Requests, each waited for up to kReplyWaitMs. Pause needs a running job that is not
    // paused, Resume a paused one, Stop a running one; each answers the machine's success.
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;
    // The machine counts from the far corner of the bed; the answer is in bed coordinates.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool SetFinishPosition() override;
    // Sent only while connected and idle; the driver does not wait for the motion.
    using Protocol_GCode_Base::Home;
    bool Home() override;
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;

    // Jobs: stored as kStartFileName and run at once. kJobRefused while not connected or busy,
    // and when the upload or the run failed on the way or was refused by the machine.
    int SendJob(const QByteArray &job, const QString &name, int flags) override;
    // Stores the job under the document's remembered controller file name (else
    // kStartFileName) and runs it with kRunAfterUpload; refused as SendJob is.
    int UploadFile(const QByteArray &data, const QString &name, int flags) override;
    // Whether the run request reached the machine and was accepted.
    bool RunFileByName(const QString &name) override;
    // The stored files' names; the list is replaced even when the listing is not understood.
    bool ListFiles(QStringList &files, bool flag) override;
    // True only when the deletion request reached the machine within kReplyWaitMs.
    bool DeleteFileByName(const QString &name) override;
    bool DeleteAllFiles() override;

    // The worker, or null before Initialize and after the link was changed.
    ProtocolCubiioWorker *worker() const { return m_worker; }

    static constexpr uint16_t kHttpPort = 80;
    static constexpr float kSMaximum = 255.0f;
    static constexpr int kReplyWaitMs = 1000;
    static constexpr int kStopPollMs = 20;
    static constexpr int kQuitWaitMs = 200;
    static constexpr char kStartFileName[] = "kerfora.txt";

signals:
    void positionDataNeeded();
    void homeMachine();
    void moveNeeded(float mmX, float mmY, float speed, float power, bool fromOrigin);
    void pauseMachine();
    void resumeMachine();
    void stopMachine();
    void uploadFile(QByteArray filename, QByteArray &fileData);
    void executeFile(QByteArray filename);
    void deleteFile(QByteArray filename);
    void deleteAllFiles();
    void getFiles(bool getExtraInfo);

private:
    // Clears `flag`, emits `request` and waits for the worker to set the flag.
    bool awaitReply(ReplyFlag &flag, void (Protocol_Cubiio::*request)());
    // Uploads `data` as `filename`; true when the machine stored it.
    bool storeFile(const QByteArray &filename, QByteArray data);
    // Ends the worker thread (the worker is deleted as it finishes) and hands the HTTP
    // connection back to this driver's thread.
    void stopCubiioWorker();

    Connection_HTTP_Sync *m_http = nullptr; // not owned
    QThread *m_workerThread = nullptr;      // child
    ProtocolCubiioWorker *m_worker = nullptr;
};
