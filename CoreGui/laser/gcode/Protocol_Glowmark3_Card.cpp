// The Glowmark Pro's jobs on its card: listing "/jobs", storing a job, running and deleting
// stored jobs. Each exchange keeps the worker's position polling off while it runs.
#include "laser/gcode/Protocol_Glowmark3.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "laser/ProtocolPrompts.h"
#include "laser/gcode/PollingSuppressed.h"
#include "laser/gcode/Protocol_GCode_Thread_Glowmark3.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int kCapturePollMs = 20;
constexpr int kCaptureSettleMs = 30; // for the capture's last line
constexpr int kUploadPollMs = 100;
constexpr int kAfterUploadMs = 2000; // the card finishes writing the file
const char *const kJobSuffix = ".gcode";
const char *const kNoFolder = "Could not open directory";
const char *const kDefaultJobName = "job1";
const char *const kUntitled = "<Untitled>";
const char kEndOfFile = '\x1A';

void processEventsFor(int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    QThread::msleep(ms);
}

} // namespace

bool Protocol_Glowmark3::SupportsSendToMemory()
{
    return true;
}

bool Protocol_Glowmark3::isSafeJobName(const QByteArray &name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

bool Protocol_Glowmark3::refuseUnsafeName(const QByteArray &name)
{
    if (isSafeJobName(name))
        return false;
    qWarning().noquote() << "Glowmark: job name refused:" << name.toHex();
    if (messageCallback)
        messageCallback->ProtocolMessage(
            QStringLiteral("KF: Job name not allowed (no \"/\", \"\\\", control characters, \".\" or \"..\")"),
            ProtocolMsgCallback::kLevelError);
    return true;
}

bool Protocol_Glowmark3::sendCardCommand(const QByteArray &command, bool wait)
{
    return SendCommand(command, wait);
}

bool Protocol_Glowmark3::ListFiles(QStringList &files, bool)
{
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker)
        return false;
    PollingSuppressed quiet(worker);

    worker->captureText.clear();
    worker->captureOn = true;
    // A listing that never went out is no empty folder: deleting "all" of it would report
    // success with every job still on the card.
    if (!sendCardCommand(QByteArrayLiteral("ls /jobs"), false)) {
        worker->captureOn = false;
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (worker->captureOn && waited.elapsed() < kListReplyMs)
        QThread::msleep(kCapturePollMs);
    worker->captureOn = false;
    QThread::msleep(kCaptureSettleMs);

    const QByteArray text = worker->captureText;
    worker->captureText.clear();
    qDebug().noquote() << "Captured:" << text << text.toHex();

    if (text.startsWith(kNoFolder))
        return true;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty() && line.endsWith(kJobSuffix))
            files.append(QString::fromLatin1(line.chopped(qsizetype(qstrlen(kJobSuffix)))));
    }
    return true;
}

int Protocol_Glowmark3::UploadFile(const QByteArray &data, const QString &, int flags)
{
    constexpr int kStored = 0;
    constexpr int kCancelled = 1;
    constexpr int kFailed = 2;

    Protocol_GCode_Thread *worker = workerThread;
    PollingSuppressed quiet(worker);

    // The name the document remembers, else its file's name.
    LaserDocument *document = appGlobals.document;
    QByteArray name;
    if (document) {
        name = document->controllerFileName;
        if (name.isEmpty())
            name = QFileInfo(document->filePath).completeBaseName().toLocal8Bit();
    }
    if (name.isEmpty() || name == kUntitled)
        name = kDefaultJobName;
    name.truncate(kJobNameMaxLength);

    bool overwrite = true;
    const int accepted = getTargetFilename(
        QCoreApplication::translate("Glowmark3Protocol", "Enter a name for the target file"),
        QCoreApplication::translate("RuidaProtocol", "Filename: ", "enter filename prompt"),
        kJobNameMaxLength, name, overwrite, false);
    if (accepted == 0)
        return kCancelled;
    // The name goes into the controller's commands: it must stay one file under /jobs.
    if (refuseUnsafeName(name))
        return kFailed;
    if (document)
        document->controllerFileName = name;
    name.append(kJobSuffix);

    sendCardCommand(QByteArrayLiteral("mkdir /jobs"), true);

    QByteArray command = QByteArrayLiteral("upload /jobs/") + name + '\n';
    command.append(data);
    command.append(kEndOfFile);
    command.append('\n');

    // Stored only once the controller has taken the whole file: its "ok", not the last byte
    // leaving, is what says so.
    const bool stored = sendConfirmed(command);
    if (!stored) {
        if (messageCallback)
            messageCallback->ProtocolMessage(QStringLiteral("KF: Upload failed"),
                                             ProtocolMsgCallback::kLevelError);
        return kFailed;
    }

    for (int step = 0; step < kAfterUploadMs / kUploadPollMs; ++step)
        processEventsFor(kUploadPollMs);

    if ((flags & kRunAfterUpload) && !sendCardCommand(QByteArrayLiteral("M23 /jobs/") + name, false))
        return kFailed;
    return kStored;
}

bool Protocol_Glowmark3::RunFileByName(const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    if (refuseUnsafeName(bytes))
        return false;
    return sendCardCommand(QByteArrayLiteral("M23 /jobs/") + bytes + kJobSuffix, false);
}

bool Protocol_Glowmark3::RunFile(int index)
{
    QStringList files;
    if (!ListFiles(files, false) || index < 0 || index >= files.size())
        return false;
    return RunFileByName(files.at(index));
}

bool Protocol_Glowmark3::DeleteFileByName(const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    if (refuseUnsafeName(bytes))
        return false;
    return sendCardCommand(QByteArrayLiteral("rm /jobs/") + bytes + kJobSuffix, false);
}

bool Protocol_Glowmark3::DeleteFile(int index)
{
    QStringList files;
    if (!ListFiles(files, false) || index < 0 || index >= files.size())
        return false;
    return DeleteFileByName(files.at(index));
}

bool Protocol_Glowmark3::DeleteAllFiles()
{
    QStringList files;
    if (!ListFiles(files, false))
        return false;
    for (const QString &file : files) {
        if (!DeleteFileByName(file))
            return false;
    }
    return true;
}

// ---- The card's system folder ------------------------------------------------------------

QByteArray Protocol_Glowmark3::cardFolder() const
{
    return QByteArrayLiteral("/");
}

QString Protocol_Glowmark3::lensDataFile() const
{
    return QStringLiteral("system/lensdata.txt");
}

QString Protocol_Glowmark3::focusDataFile() const
{
    return QStringLiteral("system/focusdata.txt");
}

bool Protocol_Glowmark3::updateFirmware(const QByteArray &firmware, const QByteArray &baseName)
{
    if (firmware.isEmpty()) {
        reportCardError(QStringLiteral("KF: The firmware file is empty; nothing was sent"));
        return false;
    }
    // The name goes into the card's upload and rename commands, which end at a space.
    if (!isSafeJobName(baseName) || baseName.contains(' ')) {
        reportCardError(QStringLiteral("KF: Firmware file name not allowed (no spaces, \"/\", \"\\\", "
                                       "control characters, \".\" or \"..\")"));
        return false;
    }
    if (messageCallback)
        messageCallback->ProtocolMessage(
            QStringLiteral("\n\n\n\n-------------------------\nStarting firmware update\n"
                           "Do not power off your Glowmark Pro or disconnect\n"),
            ProtocolMsgCallback::kLevelError);
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker) {
        reportCardError(QStringLiteral("KF: Upload failed"));
        return false;
    }
    PollingSuppressed quiet(worker);
    const QByteArray stored = QByteArrayLiteral("/system/") + baseName;
    if (!transferCardFile(stored + ".drk", firmware))
        return false;
    if (!sendCardCommand(QByteArrayLiteral("mv ") + stored + ".drk " + stored + ".bin", true)) {
        reportCardError(QStringLiteral("Rename/move of firmware failed"));
        return false;
    }
    if (messageCallback)
        messageCallback->ProtocolMessage(QStringLiteral("Firmware transfer successful"),
                                         ProtocolMsgCallback::kLevelError);
    return true;
}
