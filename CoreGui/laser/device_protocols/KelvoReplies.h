#pragma once
// The Kelvo controller's answers to its device-information and sensor queries, read from the
// lines the G-code worker captured while it waited for them, and the sensor formula. Plain
// functions, any thread.

#include <QByteArray>
#include <QList>

#include <cstdint>

// What the device-information reply carries.
struct KelvoInfoReply
{
    QByteArray deviceName;
    QByteArray hardwareVersion;
    QByteArray softwareVersion;
    QList<float> cameraValues; // one per "CM:" item, in their order
};

// Reads the first captured line that begins with "INFO:" (once trimmed), whatever lines came
// before it (a status report that arrived while the query waited). Its ","-separated items set
// the name ("NM:"), hardware version ("HV:") and software version ("SV:") they carry, and each
// "CM:" piece appends a camera value (0 when it is not a number); other items are skipped.
// False when no line begins with "INFO:", `info` untouched.
bool readKelvoInfoReply(const QByteArray &captured, KelvoInfoReply &info);

// The sensor values of the first captured line whose second ";"-part begins with "ADC:": the
// ","-separated decimal integers after it (0 for a piece that is not one). Empty when no
// captured line has such a part.
QList<int32_t> readKelvoAdcReply(const QByteArray &captured);

// Degrees Celsius of a sensor's 12-bit reading: the reading as millivolts of the 3.3 V
// converter (integer division, truncating toward zero), the PT100 bridge's resistance from
// that, and the temperature from the resistance. Defined for every int32_t reading.
float kelvoSensorTemperature(int32_t reading);
