#pragma once
// The questions and refusals of the Start button, shared with the windows that start a job
// themselves (live framing). GUI thread; through the installed MessageBoxes.

class DeviceDefinition;

// "No device found"; with the hint about drivers and cables when asked.
void showNoDeviceFound(bool withDriverHint);
// The door warning of Start, or of Resume when resuming.
void showDoorOpen(bool resuming);
// The device's "Checklist" question; true when the job may go on.
bool checklistConfirmed(const DeviceDefinition *device);
// "Transfer failed": the driver did not take the job.
void showTransferFailed();
