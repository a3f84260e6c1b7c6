#include "core/ProcessServices.h"

#include "core/Version.h"
#include "platform/PowerNotifications.h"
#include "platform/StayAwake.h"
#include "platform/TimerResolution.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

// While a connection is in use.
constexpr std::uint32_t kLeaseTimerPeriodMs = 4;
// While a job runs and no connection already holds the finer period.
constexpr std::uint32_t kJobTimerPeriodMs = 5;

// One mutex guards the count and both marks, so every begin call is matched by
// exactly one end call of the same period however leases and jobs interleave.
QMutex timerMutex;
int timerUsers = 0;
bool leasePeriodRaised = false; // timeBeginPeriod(4) succeeded and is not yet ended
bool jobPeriodRaised = false;   // timeBeginPeriod(5) succeeded and is not yet ended

// Both functions are needed: a begin without an end to match it is never made.
bool timerFunctionsPresent()
{
    return timeBeginPeriodFunction() && timeEndPeriodFunction();
}

bool beginPeriod(std::uint32_t periodMs)
{
    TimerPeriodFunction begin = timeBeginPeriodFunction();
    return timerFunctionsPresent() && begin(periodMs) == 0;
}

void endPeriod(std::uint32_t periodMs)
{
    if (TimerPeriodFunction end = timeEndPeriodFunction())
        end(periodMs);
}

PowerNotificationHandle powerNotification = nullptr;

} // namespace

void setSystemSleepAllowed(bool allowed)
{
    using namespace ExecutionState;
    if (!allowed) {
        {
            QMutexLocker lock(&timerMutex);
            if (!leasePeriodRaised && !jobPeriodRaised)
                jobPeriodRaised = beginPeriod(kJobTimerPeriodMs);
        }
        if (!requestExecutionState(Continuous | SystemRequired | AwayModeRequired))
            requestExecutionState(Continuous | SystemRequired);
        return;
    }

    requestExecutionState(Continuous);
    QMutexLocker lock(&timerMutex);
    if (jobPeriodRaised) {
        endPeriod(kJobTimerPeriodMs);
        jobPeriodRaised = false;
    }
}

void holdTimerResolution(bool acquire)
{
    QMutexLocker lock(&timerMutex);
    if (acquire) {
        if (timerUsers == 0)
            leasePeriodRaised = beginPeriod(kLeaseTimerPeriodMs);
        ++timerUsers;
        return;
    }

    if (timerUsers <= 0) {
        qWarning() << "holdTimerResolution: release without a hold";
        return;
    }
    if (--timerUsers == 0 && leasePeriodRaised) {
        endPeriod(kLeaseTimerPeriodMs);
        leasePeriodRaised = false;
    }
}

QString documentsFolderFrom(const QString &location)
{
    const QString untitled = QStringLiteral("<untitled>");
    const QString product = QLatin1String(kAppName);
    QString folder = location;
    if (folder.contains(untitled, Qt::CaseSensitive)) {
        folder.replace(untitled, product, Qt::CaseSensitive);
    } else {
        const QString translated = QCoreApplication::translate("QObject", "<untitled>");
        if (!translated.isEmpty() && folder.contains(translated, Qt::CaseSensitive))
            folder.replace(translated, product, Qt::CaseSensitive);
    }
    return folder;
}

QString documentsFolder()
{
    const QString folder =
        documentsFolderFrom(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // A home without the folder (a fresh account, a minimal desktop) would lose the job log and
    // every auto-save of an untitled project, and start the file dialogs nowhere.
    if (!folder.isEmpty() && !QFileInfo::exists(folder) && !QDir().mkpath(folder))
        qWarning().noquote() << "Documents folder" << folder << "could not be created";
    return folder;
}

void registerPowerNotifications(WId window)
{
    if (powerNotification)
        return;
    powerNotification = registerPowerSettingNotification(window, kConsoleDisplayStateGuid);
}

void unregisterPowerNotifications()
{
    if (!powerNotification)
        return;
    unregisterPowerSettingNotification(powerNotification);
    powerNotification = nullptr;
}
