#pragma once
// The common base of the two serial kinds (blocking and with its own I/O thread): both are
// kind 0, and both can wait a bounded time for a reply line.

#include "laser/connections/Connection.h"

class Connection_Serial : public Connection
{
    Q_OBJECT

public:
    explicit Connection_Serial(QObject *parent = nullptr);
    ~Connection_Serial() override;

    int32_t GetType() override;
    // Like ReadLine, waiting at most `timeoutMs` for a whole line.
    virtual bool ReadLineTimeout(QByteArray &buffer, int32_t timeoutMs) = 0;
};
