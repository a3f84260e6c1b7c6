#include "core/MessageBoxes.h"

namespace {

MessageBoxes *gInstalled = nullptr;

// The first of three buttons.
constexpr int kFirstChoice = 0;

} // namespace

void MessageBoxes::showCriticalMessage(const QString &, const QString &) {}

void MessageBoxes::showInfoMessage(const QString &, const QString &) {}

bool MessageBoxes::showWarningMessage(const QString &, const QString &, bool, bool)
{
    return true;
}

int MessageBoxes::showWarningThreeChoice(const QString &, const QString &, const QString &,
                                         const QString &, const QString &, int)
{
    return kFirstChoice;
}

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
