/*
 * Starts each record with gantry defaults in its simulation settings.
 */
#include "laser/DiscoveredDevice.h"

DiscoveredDevice::DiscoveredDevice()
{
    simSettings.setGantryDefaults();
}
