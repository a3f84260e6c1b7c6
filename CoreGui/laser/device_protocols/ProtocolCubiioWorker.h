#pragma once
// The side of the Cubiio driver that talks to the machine over its HTTP interface. It lives on
// the driver's "Cubiio Worker Thread": it polls status (every 1000 ms) and progress (500 ms) on
// its timers and carries out the driver's queued requests one at a time, each through the
// driver's Connection_HTTP_Sync, which blocks this thread until the reply has finished. The
// driver reads the status atomics and, per request kind, a reply flag and its result; the
// result is written before the flag is set.

#include "laser/ReplyFlag.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>

#include <atomic>

class Connection_HTTP_Sync;
class QNetworkReply;
class QTimer;

class ProtocolCubiioWorker : public QObject
{
    Q_OBJECT
public:
    // A stored file: its name and a detail the device never fills.
    using FileEntry = QPair<QByteArray, QByteArray>;

    ProtocolCubiioWorker();
    ~ProtocolCubiioWorker() override;

    // Fills `files` from a "list-uploads" body: an XML list ("<ul><li>name</li>...</ul>") or a
    // JSON object ({"value": [names]} or {"msgCode": 0} for none). Answers whether the body
    // was understood; `files` is emptied first either way.
    static bool readFileList(const QByteArray &body, QList<FileEntry> &files);

    static constexpr int kStatusIntervalMs = 1000;
    static constexpr int kProgressIntervalMs = 500;

    std::atomic<bool> connected{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> paused{false};
    std::atomic<float> progress{0.0f};
    Connection_HTTP_Sync *connection = nullptr; // the driver's; not owned

    ReplyFlag positionReply;
    std::atomic<bool> positionSuccess{false};
    std::atomic<float> positionX{0.0f}; // device coordinates
    std::atomic<float> positionY{0.0f};
    ReplyFlag pauseReply;
    std::atomic<bool> pauseSuccess{false};
    ReplyFlag resumeReply;
    std::atomic<bool> resumeSuccess{false};
    ReplyFlag stopReply;
    std::atomic<bool> stopSuccess{false};
    ReplyFlag deleteReply;
    std::atomic<bool> deleteDone{false};
    // Written by getFiles, read by the driver only after its blocking request has returned.
    QList<FileEntry> fileList;
    bool fileListValid = false;
    // The last upload and run ended without a network error or an error status. Written by
    // their slots, read by the driver after its blocking request has returned.
    bool uploadOk = false;
    bool executeOk = false;

    QTimer *statusTimer = nullptr;   // child
    QTimer *progressTimer = nullptr; // child
    // Set by the driver before it stops the thread: polling no longer talks to the device.
    std::atomic<bool> shuttingDown{false};

public slots:
    void fetchPosition();
    void homeMachine();
    void move(float mmX, float mmY, float speed, float power, bool fromOrigin);
    void pauseMachine();
    void resumeMachine();
    void stopMachine();
    void uploadFile(QByteArray filename, QByteArray &fileData);
    void executeFile(QByteArray filename);
    void deleteFile(QByteArray filename);
    void deleteAllFiles();
    void getFiles(bool getExtraInfo);

private slots:
    void fetchStatus();
    void fetchProgress();

private:
    // The finished reply of a GET; null without a connection.
    QNetworkReply *get(const QByteArray &path);
    // Whether a finished reply came without a network error and with a success status.
    static bool replySucceeded(QNetworkReply *reply);
};
