#include "laser/ProtocolPrompts.h"

#include "core/MessageBoxes.h"

int getTargetFilename(const QString &title, const QString &label, int maxLength,
                      QByteArray &fileName, bool &overwrite, bool filesCheckable)
{
    return MessageBoxes::installed().getTargetFilename(title, label, maxLength, fileName,
                                                       overwrite, filesCheckable);
}

bool protocolMessageBox(const QString &title, const QString &text, bool askYesNo, bool defaultYes)
{
    return MessageBoxes::installed().showPlainMessage(title, text, askYesNo, defaultYes);
}
