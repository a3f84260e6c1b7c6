#pragma once
// What the galvo rotary and external-axis windows tell when the driver refuses one of their
// commands: that no board is connected when none is, else that the board did not take it.
// GUI thread only.

#include <QString>

class Protocol;

namespace GalvoRefusal {

// "<command> was not done: ..." for the state the driver is in now.
QString text(Protocol *protocol, const QString &command);
// The text in a warning box through the installed message boxes.
void show(Protocol *protocol, const QString &command);

} // namespace GalvoRefusal
