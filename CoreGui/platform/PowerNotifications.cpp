#include "platform/PowerNotifications.h"

#include <atomic>

namespace {

std::atomic<int> liveRegistrations{0};
// Any non-null value serves as the handle; nothing is looked up through it.
char registrationToken;

} // namespace

PowerNotificationHandle registerPowerSettingNotification(WId, const char *)
{
    ++liveRegistrations;
    return &registrationToken;
}

void unregisterPowerSettingNotification(PowerNotificationHandle handle)
{
    if (handle)
        --liveRegistrations;
}

int livePowerSettingRegistrations()
{
    return liveRegistrations.load();
}
