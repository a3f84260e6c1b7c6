#include "laser/connections/SerialPortList.h"

#include "core/LogHandler.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFolder.h"
#include "document/DocumentPrefs.h"
#include "platform/SerialPortNames.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtDebug>

#include <memory>

namespace {

// Guards the two flags, the import and every read-modify-write of the exclusion list, so a
// listing on one thread never sees half an import or a menu change of another.
QMutex gListMutex;
bool portExcludeFileImported = false;
bool showExcludedPorts = false;
SerialPortLister gLister;
SerialPortNameTest gNameTest;

// A port name is a short word; longer lines are not names and are not imported.
constexpr qsizetype kMaxImportedNameLength = 256;

// Called with gListMutex held.
void importExcludeFileLocked()
{
    const QString path = settingsFolder() + QStringLiteral("/PortExclude.txt");
    if (QFileInfo::exists(path)) {
        // Only a regular file within the bound: a FIFO or a device in its place must not hold
        // up the port list.
        FileReadResult read;
        const std::unique_ptr<QFile> file = openRegularFile(path, kMaxSettingsFileBytes, read);
        if (!file)
            qWarning().noquote() << "Serial ports: the exclusion file" << path << "was not read:" << read.reason;
        if (file) {
            QStringList excludes = DocumentPrefs::serialPortExcludes();
            const qsizetype before = excludes.size();
            while (!file->atEnd()) {
                // Files written on Windows end their lines in CR LF and often the last line
                // in nothing; a blank line names no port.
                const QString name = QString::fromUtf8(file->readLine()).trimmed();
                if (name.isEmpty() || name.size() > kMaxImportedNameLength)
                    continue;
                if (!excludes.contains(name))
                    excludes.append(name);
            }
            file->close();
            if (excludes.size() != before)
                DocumentPrefs::setSerialPortExcludes(excludes);
        }
        // Renamed even when it could not be read, so a broken file is not retried each run;
        // when the rename fails it is read again next run and adds no duplicates.
        QFile::rename(path, path + QStringLiteral(".old"));
    }
    portExcludeFileImported = true;
}

} // namespace

QList<QSerialPortInfo> availableSerialPorts()
{
    SerialPortLister lister;
    {
        QMutexLocker lock(&gListMutex);
        lister = gLister;
    }
    const QList<QSerialPortInfo> ports = lister ? lister() : QSerialPortInfo::availablePorts();

    QMutexLocker lock(&gListMutex);
    if (!portExcludeFileImported)
        importExcludeFileLocked();
    const QStringList excludes = DocumentPrefs::serialPortExcludes();
    if (showExcludedPorts || !DocumentPrefs::preferencesExist() || excludes.isEmpty())
        return ports;

    if (fileLoggingOn)
        qDebug().noquote() << "Excluded ports: " + excludes.join(QStringLiteral(", "));
    QList<QSerialPortInfo> kept;
    for (const QSerialPortInfo &port : ports) {
        if (!excludes.contains(port.portName()))
            kept.append(port);
    }
    return kept;
}

bool serialPortMatches(const QSerialPortInfo &port, uint32_t idPair)
{
    const uint32_t productId = idPair & 0xFFFFu;
    const uint32_t vendorId = idPair >> 16;
    if (productId != 0 && productId != port.productIdentifier())
        return false;
    if (vendorId != 0 && vendorId != port.vendorIdentifier())
        return false;
    SerialPortNameTest nameTest;
    {
        QMutexLocker lock(&gListMutex);
        nameTest = gNameTest;
    }
    return nameTest ? nameTest(port.portName()) : isSerialHardwarePortName(port.portName());
}

void excludeSerialPort(const QString &name)
{
    QMutexLocker lock(&gListMutex);
    QStringList excludes = DocumentPrefs::serialPortExcludes();
    if (!excludes.contains(name)) {
        excludes.append(name);
        DocumentPrefs::setSerialPortExcludes(excludes);
    }
    portExcludeFileImported = false;
    showExcludedPorts = false;
}

void includeSerialPort(const QString &name)
{
    QMutexLocker lock(&gListMutex);
    QStringList excludes = DocumentPrefs::serialPortExcludes();
    if (excludes.removeAll(name) > 0)
        DocumentPrefs::setSerialPortExcludes(excludes);
    portExcludeFileImported = false;
    showExcludedPorts = false;
}

void showExcludedSerialPorts()
{
    QMutexLocker lock(&gListMutex);
    showExcludedPorts = true;
    portExcludeFileImported = false;
}

void hideExcludedSerialPorts()
{
    QMutexLocker lock(&gListMutex);
    showExcludedPorts = false;
    portExcludeFileImported = false;
}

void rescanSerialPortExcludeFile()
{
    QMutexLocker lock(&gListMutex);
    portExcludeFileImported = false;
}

bool serialPortExcludeFileImported()
{
    QMutexLocker lock(&gListMutex);
    return portExcludeFileImported;
}

bool serialShowExcludedPorts()
{
    QMutexLocker lock(&gListMutex);
    return showExcludedPorts;
}

void setSerialPortSource(SerialPortLister lister, SerialPortNameTest nameTest)
{
    QMutexLocker lock(&gListMutex);
    gLister = std::move(lister);
    gNameTest = std::move(nameTest);
}

void resetSerialPortListState()
{
    QMutexLocker lock(&gListMutex);
    portExcludeFileImported = false;
    showExcludedPorts = false;
}
