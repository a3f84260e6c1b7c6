#include "core/MessageBoxes.h"

namespace {

MessageBoxes *gInstalled = nullptr;

} // namespace

void MessageBoxes::showCriticalMessage(const QString &, const QString &) {}

void MessageBoxes::showInfoMessage(const QString &, const QString &) {}

QStringList MessageBoxes::getFileNames(QWidget *, const QString &, const QString &, const QString &, int,
                                       const QString &, const QString &)
{
    return {};
}

MessageBoxes &MessageBoxes::installed()
{
    static MessageBoxes silent;
    return gInstalled ? *gInstalled : silent;
}

void MessageBoxes::install(MessageBoxes *boxes)
{
    gInstalled = boxes;
}
