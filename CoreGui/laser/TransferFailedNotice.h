#pragma once
// The notice a controller driver gives when a file transfer to its controller failed.

// Posts LaserEventType::TransferFailed, which makes the main window play the failed-transfer
// sound, when "PlayFailedTransferSound" is on. Safe from any thread.
void notifyTransferFailed();
