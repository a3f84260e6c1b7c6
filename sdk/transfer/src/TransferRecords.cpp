#include "transfer/TransferRecords.h"

bool DevPar::isBoundByThisHost() const
{
    return bBind && bindIp == hostIp;
}

TransferParamBase::~TransferParamBase() = default;
