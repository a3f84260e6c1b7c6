#include "laser/TransferFailedNotice.h"

#include "core/LaserEvent.h"
#include "document/DocumentPrefs.h"

void notifyTransferFailed()
{
    if (DocumentPrefs::playFailedTransferSound())
        postLaserEvent(LaserEventType::TransferFailed);
}
