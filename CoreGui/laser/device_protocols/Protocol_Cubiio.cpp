#include "laser/device_protocols/Protocol_Cubiio.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_HTTP_Sync.h"
#include "laser/device_protocols/ProtocolCubiioWorker.h"

#include <QThread>
#include <QtDebug>

namespace {

const QString kEnableUserFinish = QStringLiteral("EnableUserFinish");
const QString kUserFinishX = QStringLiteral("UserFinishX");
const QString kUserFinishY = QStringLiteral("UserFinishY");

} // namespace

Protocol_Cubiio::Protocol_Cubiio(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    sScale = kSMaximum;
    enableUserFinish = false;
    relativeMode = false;
    relativeZ = false;
    negativeZ = false;
}

Protocol_Cubiio::~Protocol_Cubiio()
{
    stopCubiioWorker();
}

void Protocol_Cubiio::stopCubiioWorker()
{
    if (!m_workerThread)
        return;
    qDebug().noquote() << "Shutdown requested";
    if (m_worker)
        m_worker->shuttingDown = true;
    m_workerThread->quit();
    if (!m_workerThread->wait(kQuitWaitMs)) {
        // A request the machine does not answer holds the thread: end it.
        if (m_http)
            m_http->abort();
        while (!m_workerThread->wait(kStopPollMs)) {
        }
    }
    delete m_workerThread;
    m_workerThread = nullptr;
    m_worker = nullptr; // deleted as its thread finished
}

void Protocol_Cubiio::SetConnection(Connection *connection)
{
    qDebug().noquote() << "Setting Cubiio connection to" << connection;
    // The worker talks through the connection it was given: it must not outlive it.
    if (m_workerThread && connection != m_connection)
        stopCubiioWorker();
    Protocol::SetConnection(connection);
    m_http = connection && connection->GetType() == ConnectionKindId::HTTP
                 ? qobject_cast<Connection_HTTP_Sync *>(connection)
                 : nullptr;
}

bool Protocol_Cubiio::Initialize()
{
    if (!m_connection || !m_http)
        return false;
    if (m_workerThread)
        return true; // one worker for the life of the link
    qDebug().noquote() << "Cubiio init";
    m_workerThread = new QThread(this);
    m_workerThread->setObjectName(QStringLiteral("Cubiio Worker Thread"));
    m_worker = new ProtocolCubiioWorker;
    m_worker->connection = m_http;
    m_worker->moveToThread(m_workerThread);
    // The connection comes back to this thread as the worker's ends, so the window can delete
    // it or hand it to the next driver.
    QThread *home = m_http->thread();
    Connection_HTTP_Sync *http = m_http;
    m_http->moveToThread(m_workerThread);
    connect(m_workerThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(
        m_workerThread, &QThread::finished, http, [http, home] { http->moveToThread(home); },
        Qt::DirectConnection);

    ProtocolCubiioWorker *w = m_worker;
    connect(this, &Protocol_Cubiio::positionDataNeeded, w, &ProtocolCubiioWorker::fetchPosition);
    connect(this, &Protocol_Cubiio::homeMachine, w, &ProtocolCubiioWorker::homeMachine);
    connect(this, &Protocol_Cubiio::moveNeeded, w, &ProtocolCubiioWorker::move);
    connect(this, &Protocol_Cubiio::pauseMachine, w, &ProtocolCubiioWorker::pauseMachine);
    connect(this, &Protocol_Cubiio::resumeMachine, w, &ProtocolCubiioWorker::resumeMachine);
    connect(this, &Protocol_Cubiio::stopMachine, w, &ProtocolCubiioWorker::stopMachine);
    connect(this, &Protocol_Cubiio::uploadFile, w, &ProtocolCubiioWorker::uploadFile,
            Qt::BlockingQueuedConnection);
    connect(this, &Protocol_Cubiio::executeFile, w, &ProtocolCubiioWorker::executeFile,
            Qt::BlockingQueuedConnection);
    connect(this, &Protocol_Cubiio::deleteFile, w, &ProtocolCubiioWorker::deleteFile);
    connect(this, &Protocol_Cubiio::deleteAllFiles, w, &ProtocolCubiioWorker::deleteAllFiles);
    connect(this, &Protocol_Cubiio::getFiles, w, &ProtocolCubiioWorker::getFiles,
            Qt::BlockingQueuedConnection);

    m_workerThread->start(QThread::InheritPriority);
    return true;
}

QString Protocol_Cubiio::GetName()
{
    return QStringLiteral("Cubiio 2");
}

bool Protocol_Cubiio::GetTCPPort(uint16_t &port)
{
    port = kHttpPort;
    return true;
}

Protocol_GCode_Thread *Protocol_Cubiio::CreateThread()
{
    return nullptr;
}

bool Protocol_Cubiio::UsesSScale() { return false; }
bool Protocol_Cubiio::SupportsStartFromModes() { return false; }
bool Protocol_Cubiio::SupportsUserOrigin() { return false; }
bool Protocol_Cubiio::SupportsFinishPosition() { return false; }
bool Protocol_Cubiio::SupportsRelativeZOnly() { return false; }
bool Protocol_Cubiio::SupportsRotary() const { return false; }

bool Protocol_Cubiio::GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation, float &diameter)
{
    return Protocol::GetRotaryConfig(enabled, axis, stepsPerRotation, diameter);
}

bool Protocol_Cubiio::SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter)
{
    return Protocol::SetRotaryConfig(enabled, axis, stepsPerRotation, diameter);
}

bool Protocol_Cubiio::GetRotaryEnabled(bool &enabled) { return Protocol::GetRotaryEnabled(enabled); }
bool Protocol_Cubiio::SetRotaryEnabled(bool enabled) { return Protocol::SetRotaryEnabled(enabled); }
bool Protocol_Cubiio::SupportsSendToMemory() { return true; }
bool Protocol_Cubiio::ReportsInInches() { return false; }

QString Protocol_Cubiio::GetJobFileType()
{
    return QStringLiteral("Cubiio file");
}

QString Protocol_Cubiio::GetJobFileFilter()
{
    return QStringLiteral("cub;txt");
}

QByteArray Protocol_Cubiio::HomeCommand()
{
    return QByteArrayLiteral("G28\n");
}

QByteArray Protocol_Cubiio::AbortCommand()
{
    return {};
}

QByteArray Protocol_Cubiio::LaserOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

bool Protocol_Cubiio::SendCommand(const QByteArray &text, bool)
{
    qDebug().noquote() << "Cubiio: the machine takes no G-code commands; not sent:" << text.trimmed();
    return false;
}

bool Protocol_Cubiio::sendCommandSequence(const QByteArray &text)
{
    return SendCommand(text, false);
}

bool Protocol_Cubiio::IsConnected()
{
    return m_workerThread && m_worker && m_worker->connected;
}

bool Protocol_Cubiio::IsBusy()
{
    return m_worker && m_worker->busy;
}

bool Protocol_Cubiio::CanSend()
{
    return IsConnected() && m_worker->ready;
}

bool Protocol_Cubiio::IsPaused()
{
    return IsConnected() && m_worker->paused;
}

float Protocol_Cubiio::GetJobProgress()
{
    return IsConnected() ? float(m_worker->progress) : -1.0f;
}

float Protocol_Cubiio::GetElapsedTime()
{
    return -1.0f;
}

bool Protocol_Cubiio::awaitReply(ReplyFlag &flag, void (Protocol_Cubiio::*request)())
{
    const uint64_t ticket = flag.ask();
    emit(this->*request)();
    return flag.waitFor(ticket, kReplyWaitMs);
}

bool Protocol_Cubiio::Pause()
{
    if (!IsConnected() || !IsBusy() || IsPaused())
        return false;
    return awaitReply(m_worker->pauseReply, &Protocol_Cubiio::pauseMachine)
           && m_worker->pauseSuccess;
}

bool Protocol_Cubiio::Resume(bool)
{
    if (!IsConnected() || !IsBusy() || !IsPaused())
        return false;
    return awaitReply(m_worker->resumeReply, &Protocol_Cubiio::resumeMachine)
           && m_worker->resumeSuccess;
}

bool Protocol_Cubiio::Stop()
{
    if (!IsConnected() || !IsBusy())
        return false;
    return awaitReply(m_worker->stopReply, &Protocol_Cubiio::stopMachine) && m_worker->stopSuccess;
}

bool Protocol_Cubiio::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                  OptionalFloat &u)
{
    if (!IsConnected())
        return false;
    if (!awaitReply(m_worker->positionReply, &Protocol_Cubiio::positionDataNeeded)
        || !m_worker->positionSuccess)
        return false;
    const float width = m_device ? m_device->Width : 0.0f;
    const float height = m_device ? m_device->Height : 0.0f;
    x = {width - m_worker->positionX, true};
    y = {height - m_worker->positionY, true};
    AxisPosition position;
    position.x = x;
    position.y = y;
    position.z = z;
    position.u = u;
    appGlobals.toolModel.state()->setPosition(position, nullptr);
    return true;
}

bool Protocol_Cubiio::SetFinishPosition()
{
    OptionalFloat x, y, z, u;
    if (!GetPosition(x, y, z, u))
        return false;
    userFinishX = x.value;
    userFinishY = y.value;
    enableUserFinish = true;
    if (m_device) {
        m_device->setBool(kEnableUserFinish, true);
        m_device->setFloat(kUserFinishX, x.value);
        m_device->setFloat(kUserFinishY, y.value);
    }
    return true;
}

bool Protocol_Cubiio::Home()
{
    if (!IsConnected() || IsBusy())
        return false;
    emit homeMachine();
    return true;
}

bool Protocol_Cubiio::JogXY(float x, float y, float speed, float power, int jogOriginType)
{
    if (!IsConnected() || IsBusy())
        return false;
    emit moveNeeded(x, y, speed, power, jogOriginType != 0);
    return true;
}

bool Protocol_Cubiio::JogZ(float, float, float, int)
{
    return false;
}

bool Protocol_Cubiio::storeFile(const QByteArray &filename, QByteArray data)
{
    if (!m_worker)
        return false;
    // Blocks until the worker's upload request has finished.
    emit uploadFile(filename, data);
    return m_worker->uploadOk;
}

int Protocol_Cubiio::SendJob(const QByteArray &job, const QString &, int)
{
    if (!IsConnected() || IsBusy())
        return kJobRefused;
    const QByteArray filename(kStartFileName);
    if (!storeFile(filename, job))
        return kJobRefused;
    return RunFileByName(QString::fromUtf8(filename)) ? kJobSent : kJobRefused;
}

int Protocol_Cubiio::UploadFile(const QByteArray &data, const QString &, int flags)
{
    LaserDocument *document = appGlobals.document;
    const QByteArray remembered = document ? document->controllerFileName : QByteArray();
    qDebug().noquote() << "UploadLaserFile" << flags << remembered;
    if (!IsConnected() || IsBusy())
        return kJobRefused;
    const QByteArray filename = remembered.isEmpty() ? QByteArray(kStartFileName) : remembered;
    if (!storeFile(filename, data))
        return kJobRefused;
    if ((flags & kRunAfterUpload) && !RunFileByName(QString::fromUtf8(filename)))
        return kJobRefused;
    return kJobSent;
}

bool Protocol_Cubiio::RunFileByName(const QString &name)
{
    if (!m_worker)
        return false;
    // Blocks until the worker's run request has finished.
    emit executeFile(name.toUtf8());
    return m_worker->executeOk;
}

bool Protocol_Cubiio::ListFiles(QStringList &files, bool flag)
{
    if (!m_workerThread || !m_worker || !m_http)
        return false;
    // Blocks until the listing has finished.
    emit getFiles(flag);
    files.clear();
    for (const ProtocolCubiioWorker::FileEntry &entry : std::as_const(m_worker->fileList))
        files.append(QString::fromUtf8(entry.first));
    return m_worker->fileListValid;
}

bool Protocol_Cubiio::DeleteFileByName(const QString &name)
{
    if (!m_workerThread || !m_worker || !m_http)
        return false;
    const uint64_t ticket = m_worker->deleteReply.ask();
    emit deleteFile(name.toUtf8());
    return m_worker->deleteReply.waitFor(ticket, kReplyWaitMs) && m_worker->deleteDone;
}

bool Protocol_Cubiio::DeleteAllFiles()
{
    if (!m_workerThread || !m_worker || !m_http)
        return false;
    return awaitReply(m_worker->deleteReply, &Protocol_Cubiio::deleteAllFiles)
           && m_worker->deleteDone;
}
