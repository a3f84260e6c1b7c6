#pragma once
// The connection of a design-only device: never open, sends nothing, receives nothing.

#include "laser/connections/Connection.h"

class Connection_None : public Connection
{
    Q_OBJECT

public:
    explicit Connection_None(QObject *parent = nullptr);
    ~Connection_None() override;

    int32_t GetType() override;
    bool IsOpen() override;
    bool OpenWait(int32_t timeoutMs) override;
    void Open() override;
    void Disconnect() override;
    int32_t Write(const char *data, int32_t length) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;
};
