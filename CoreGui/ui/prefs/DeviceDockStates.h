#pragma once

// Which docks are open belongs to the machine: each device keeps the visibility of every
// registered dock in its settings under the dock's key. Both do nothing without a current
// device. GUI thread only.

// Stores each registered dock's current visibility in the current device.
void saveDeviceDockStates();
// Shows or hides each registered dock as the current device has it, or as the dock's default
// says when the device has no value (hidden for a dock registered without a default). A dock
// already as it should be is left alone.
void restoreDeviceDockStates();
