/*
 * Explains to the operator why a galvo command did not run, telling a missing connection from a
 * refusal by the protocol's state at the time of the call.
 */
#include "ui/rotary/GalvoRefusal.h"

#include "core/MessageBoxes.h"
#include "laser/Protocol.h"

#include <QCoreApplication>

namespace GalvoRefusal {

QString text(Protocol *protocol, const QString &command)
{
    // The null test comes first, so a missing protocol reads as not connected.
    if (!protocol || !protocol->IsConnected())
        return QCoreApplication::translate("GalvoRefusal", "%1 was not done: no galvo board is connected.\n"
                                                           "Connect the board, then try again.")
            .arg(command);
    return QCoreApplication::translate("GalvoRefusal", "%1 was not done: the galvo board is busy or refused it.")
        .arg(command);
}

void show(Protocol *protocol, const QString &command)
{
    MessageBoxes::installed().showWarningMessage(QCoreApplication::translate("GalvoRefusal", "Not done"),
                                                 text(protocol, command), false, true);
}

} // namespace GalvoRefusal
