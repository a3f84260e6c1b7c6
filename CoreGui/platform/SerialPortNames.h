#pragma once
// Which names of the system's serial port list belong to real serial hardware. Windows calls
// every serial port COMn; on Linux the kernel's tty names tell adapters and on-board UARTs
// apart from pseudo-terminals and consoles, which no controller ever sits behind.

class QString;

// True for a port name (as QSerialPortInfo::portName gives it) that a controller can be
// behind: COMn on Windows; ttyUSBn, ttyACMn, ttySn, ttyAMAn and rfcommn on Linux.
bool isSerialHardwarePortName(const QString &name);
