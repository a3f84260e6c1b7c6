#pragma once
// Stand-in for the power-setting notification registration of a window (console display
// state). Linux delivers no such notifications: a registration is a token that is
// counted and released, nothing more.

#include <QWindow>

// The power setting the main window listens to.
inline constexpr char kConsoleDisplayStateGuid[] = "{6FE69556-704A-47A0-8F24-C28D936FDA47}";

using PowerNotificationHandle = void *;

// Null when the registration failed.
PowerNotificationHandle registerPowerSettingNotification(WId window, const char *settingGuid);
void unregisterPowerSettingNotification(PowerNotificationHandle handle);

// Registrations made and not yet released.
int livePowerSettingRegistrations();
