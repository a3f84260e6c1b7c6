#pragma once
// The two questions drivers ask while sending files and framing: a file name on the controller
// and a plain yes/no box. Both go through the installed message boxes; GUI thread only.

#include <QByteArray>
#include <QString>

// 1 when accepted (fileName as Latin-1, overwrite as chosen), 0 when cancelled with both left
// as passed in; also 0 while no boxes are installed.
int getTargetFilename(const QString &title, const QString &label, int maxLength,
                      QByteArray &fileName, bool &overwrite, bool filesCheckable);
// A box without an icon; with askYesNo it answers true for Yes, else true after OK.
bool protocolMessageBox(const QString &title, const QString &text, bool askYesNo, bool defaultYes);
