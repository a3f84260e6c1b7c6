#pragma once
// A serial connection for tests: it keeps the port options a driver sets, records the calls
// that open or close it, and carries no bytes.

#include "laser/connections/Connection_Serial.h"

#include "support/RecordingConnection.h"

namespace testsupport {

class RecordingSerialConnection : public RecordingOpenClose<Connection_Serial>
{
public:
    bool ReadLineTimeout(QByteArray &, int32_t) override { return false; }
};

} // namespace testsupport
