#pragma once
// The driver of the Glowmark Pro: the Glowmark 2 dialect with jobs stored on the machine's
// card under "/jobs" and run from there, pause and resume by command, the machine's status
// report (its own worker), and the on-board camera registered while the machine is on the
// network. Created by its device type's factory; it owns its worker.

#include "laser/gcode/Protocol_Glowmark2.h"

#include <QString>

class Protocol_GCode_Thread_Glowmark3;

class Protocol_Glowmark3 : public Protocol_Glowmark2
{
    Q_OBJECT
public:
    explicit Protocol_Glowmark3(DeviceDefinition *device = nullptr);
    // Withdraws the camera before the worker and the link go.
    ~Protocol_Glowmark3() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;
    // Withdraws a registered camera; on a TCP link registers "Glowmark Camera" under the
    // device's address; then prepares and opens the link as the Glowmark 2 does.
    void SetConnection(Connection *connection) override;
    // S values are always percentages, whatever the device says.
    void LoadSettings() override;

    bool LacksFastPausing() override;
    // The machine reports itself "PAUSED".
    bool IsPaused() override;
    // "M600" and "M601", waited for; false when not connected.
    bool Pause() override;
    bool Resume(bool flag) override;
    using Protocol_GCode_Base::AutoFocus;
    bool AutoFocus() override;

    // Jobs on the card (Protocol_Glowmark3_Card.cpp). Names are those under "/jobs" without
    // ".gcode"; a name that could reach outside that folder or carry a second command is
    // refused with a message and nothing is sent.
    bool SupportsSendToMemory() override;
    // False without a worker or when "ls /jobs" cannot be sent; a reply that does not end
    // within kListReplyMs gives what came so far.
    bool ListFiles(QStringList &files, bool flag) override;
    // 0 stored (the controller took it), 1 cancelled by the operator, 2 failed. Bit 0 of
    // `flags` runs the job once stored.
    int UploadFile(const QByteArray &data, const QString &name, int flags) override;
    bool RunFile(int index) override;
    bool RunFileByName(const QString &name) override;
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString &name) override;
    bool DeleteAllFiles() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    // The blower override as a percentage.
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PositionQueryCommand() override;
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    // The Glowmark 2 job end with "M914" in place of its beeps.
    QByteArray JobEndCommands(int startFromMode) override;
    // "M913", then the generic job start.
    void JobStartCommands(CutBuilder *cutBuilder, int startFromMode, QByteArray &out) override;

    // The last network reply the machine reported (the Wi-Fi set-up reads it), and its reset;
    // empty without a worker.
    QString networkReply() const;
    void clearNetworkReply();

    // Whether `name` may be a job's name on the card: not empty, no control character, no
    // "/" or "\", and not "." or "..".
    static bool isSafeJobName(const QByteArray &name);

    // Sends the firmware as "/system/<baseName>.drk" and renames it to ".bin"; the machine
    // takes it on its next start. Refuses an empty firmware and a base name that is not one
    // plain file name (isSafeJobName, and no space).
    bool updateFirmware(const QByteArray &firmware, const QByteArray &baseName);

    // The address the camera is registered under; empty when none is.
    QString cameraHost() const { return m_cameraHost; }

    static constexpr int kRunAfterUpload = 1;    // bit of UploadFile's flags
    static constexpr int kJobNameMaxLength = 32; // characters the card takes
    // How long a listing waits for the controller's "ok".
    static constexpr int kListReplyMs = 3000;

protected:
    QByteArray cardFolder() const override;
    QString lensDataFile() const override;
    QString focusDataFile() const override;

private:
    Protocol_GCode_Thread_Glowmark3 *glowmarkWorker() const;
    void withdrawCamera();
    // A card command through SendCommand (which ends it with its line feed).
    bool sendCardCommand(const QByteArray &command, bool wait);
    bool refuseUnsafeName(const QByteArray &name);

    QString m_cameraHost;
};
