#pragma once
// For tests that start the program on a settings folder of their own that is not a first
// start: the licence agreement recorded as accepted there, as a user's earlier start left it.

#include "ui/dialogs/EULAViewer.h"

#include <QFile>
#include <QString>

namespace testsupport {

inline bool writeAcceptedAgreement(const QString &settingsFolder)
{
    QFile file(settingsFolder + QStringLiteral("/AcceptedEULA.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = EULAViewer::digestOf(EULAViewer::agreementText()).toLatin1() + '\n';
    return file.write(line) == line.size();
}

} // namespace testsupport
