#pragma once
// The serial ports the program offers and searches: the system's list minus the ports the
// user excluded, with the one-time import of "PortExclude.txt" from the settings folder. The
// port selector and the device wizard list ports on the GUI thread while a threaded serial
// connection searches on its I/O thread, so the state below is kept under one lock.

#include <QList>
#include <QSerialPortInfo>
#include <QString>

#include <cstdint>
#include <functional>

// The system's serial ports minus the excluded ones, in system order (see the menu changes
// below for when excluded ports are listed too).
QList<QSerialPortInfo> availableSerialPorts();

// Whether `port` can be taken for the identifier pair `idPair` ((vendor << 16) | product; 0
// in a half accepts any value): the identifiers match and the name is one of serial hardware.
bool serialPortMatches(const QSerialPortInfo &port, uint32_t idPair);

// The port menu's changes; the main window activates the current device again afterwards.
void excludeSerialPort(const QString &name); // "Exclude %1"
void includeSerialPort(const QString &name); // "Include %1"
void showExcludedSerialPorts();              // "Show Excluded"
void hideExcludedSerialPorts();              // "Hide Excluded"

// The next listing looks for "PortExclude.txt" again (a file dropped in since is merged).
void rescanSerialPortExcludeFile();

// The two flags of the list state, for the menu's check marks.
bool serialPortExcludeFileImported();
bool serialShowExcludedPorts();

// Where the list and the name test come from; tests put fakes in. An empty function restores
// the system's list (QSerialPortInfo::availablePorts) or isSerialHardwarePortName.
using SerialPortLister = std::function<QList<QSerialPortInfo>()>;
using SerialPortNameTest = std::function<bool(const QString &)>;
void setSerialPortSource(SerialPortLister lister, SerialPortNameTest nameTest);
// Back to the start of a run: both flags cleared. The exclusion list is left alone.
void resetSerialPortListState();
