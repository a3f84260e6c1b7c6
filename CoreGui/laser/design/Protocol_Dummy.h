#pragma once
// The driver of the "No Machine" device type: there is no controller, so every answer keeps
// the user interface to design work.

#include "laser/Protocol.h"

class Protocol_Dummy : public Protocol
{
    Q_OBJECT
public:
    using Protocol::Protocol;

    void SetConnection(Connection *connection) override;
    bool AllowsComms() override;
    bool Initialize() override;
    QString GetName() override;
    bool SupportsGoToOrigin() override;
    bool SupportsOutlineFrame() override;
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    bool SupportsJobFile() override;
    QString GetJobFileType() override;
    QString GetJobFileFilter() override;
    bool Home() override;
    int SendJob(const QByteArray &job, const QString &name, int flags) override;
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;
};
