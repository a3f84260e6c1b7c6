#include "core/MessageBoxes.h"

namespace {

MessageBoxes *gInstalled = nullptr;

} // namespace

void MessageBoxes::showCriticalMessage(const QString &, const QString &) {}

MessageBoxes &MessageBoxes::installed()
{
    static MessageBoxes silent;
    return gInstalled ? *gInstalled : silent;
}

void MessageBoxes::install(MessageBoxes *boxes)
{
    gInstalled = boxes;
}
