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

bool MessageBoxes::showInfoQuestion(const QString &, const QString &, bool)
{
    return true;
}

bool MessageBoxes::showQuestionMessage(const QString &, const QString &, bool, bool)
{
    return true;
}

bool MessageBoxes::showSuccessMessage(const QString &, const QString &, bool, bool)
{
    return true;
}

bool MessageBoxes::showPlainMessage(const QString &, const QString &, bool, bool)
{
    return true;
}

int MessageBoxes::showWarningThreeChoice(const QString &, const QString &, const QString &,
                                         const QString &, const QString &, int)
{
    return kFirstChoice;
}

int MessageBoxes::showQuestionThreeChoice(const QString &, const QString &, const QString &,
                                          const QString &, const QString &, int)
{
    return kFirstChoice;
}

int MessageBoxes::showCriticalThreeChoice(const QString &, const QString &, const QString &,
                                          const QString &, const QString &, int)
{
    return kFirstChoice;
}

bool MessageBoxes::showWarningOkOrChoice(const QString &, const QString &, const QString &, bool)
{
    return true;
}

bool MessageBoxes::showCriticalOkOrChoice(const QString &, const QString &, const QString &, bool)
{
    return true;
}

int MessageBoxes::getTargetFilename(const QString &, const QString &, int, QByteArray &, bool &,
                                    bool)
{
    return 0;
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

int MessageBoxes::showWarningThreeChoiceOrClose(const QString &title, const QString &text,
                                                const QString &first, const QString &second,
                                                const QString &third, int defaultChoice)
{
    return showWarningThreeChoice(title, text, first, second, third, defaultChoice);
}

bool MessageBoxes::getName(const QString &, const QString &, int, QString &)
{
    return false;
}
