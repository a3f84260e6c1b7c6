/*
 * Passes each request made through the MessageBoxes interface on to the free function or dialog
 * class that draws it, and returns the answer unchanged. The class holds no state, so the calls
 * need no particular order. What a button yields, and how a default is applied, is settled by the
 * called function. Two members add something on the way: showInfoQuestion fixes a flag, and
 * getFileNames splits its filter text. Other code, such as the file list dock, reaches these
 * members through MessageBoxes::installed().
 */
#include "ui/dialogs/WidgetMessageBoxes.h"

#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/GetTargetFilenameDialog.h"
#include "ui/dialogs/MessageBox.h"

// The free functions share the members' names, hence the explicit global scope.

void WidgetMessageBoxes::showCriticalMessage(const QString &title, const QString &text)
{
    ::showCriticalMessage(title, text);
}

// Without the leading :: the name lookup would stop at this member, and the call would recurse
// until the stack ran out.
void WidgetMessageBoxes::showInfoMessage(const QString &title, const QString &text)
{
    ::showInfoMessage(title, text);
}

bool WidgetMessageBoxes::showWarningMessage(const QString &title, const QString &text,
                                            bool askYesNo, bool defaultYes)
{
    // The file list dock uses both forms: with askYesNo true it goes on only if the answer is
    // true, and with askYesNo false it ignores the result.
    return ::showWarningMessage(title, text, askYesNo, defaultYes);
}

bool WidgetMessageBoxes::showInfoQuestion(const QString &title, const QString &text,
                                          bool defaultYes)
{
    // The literal true stands where the sibling members pass askYesNo, so this one always asks;
    // showInfoMessage above passes only the two texts and returns no answer.
    return ::showInfoMessage(title, text, true, defaultYes);
}

bool WidgetMessageBoxes::showQuestionMessage(const QString &title, const QString &text,
                                             bool askYesNo, bool defaultYes)
{
    return ::showQuestionMessage(title, text, askYesNo, defaultYes);
}

bool WidgetMessageBoxes::showSuccessMessage(const QString &title, const QString &text,
                                            bool askYesNo, bool defaultYes)
{
    return ::showSuccessMessage(title, text, askYesNo, defaultYes);
}

bool WidgetMessageBoxes::showPlainMessage(const QString &title, const QString &text, bool askYesNo,
                                          bool defaultYes)
{
    return ::showPlainMessage(title, text, askYesNo, defaultYes);
}

int WidgetMessageBoxes::showWarningThreeChoice(const QString &title, const QString &text,
                                               const QString &first, const QString &second,
                                               const QString &third, int defaultChoice)
{
    // Three outcomes do not fit a bool, hence the int. Neither defaultChoice nor the result is
    // range-checked or renumbered here.
    return ::showWarningThreeChoice(title, text, first, second, third, defaultChoice);
}

int WidgetMessageBoxes::showQuestionThreeChoice(const QString &title, const QString &text,
                                                const QString &first, const QString &second,
                                                const QString &third, int defaultChoice)
{
    return ::showQuestionThreeChoice(title, text, first, second, third, defaultChoice);
}

int WidgetMessageBoxes::showCriticalThreeChoice(const QString &title, const QString &text,
                                                const QString &first, const QString &second,
                                                const QString &third, int defaultChoice)
{
    return ::showCriticalThreeChoice(title, text, first, second, third, defaultChoice);
}

bool WidgetMessageBoxes::showWarningOkOrChoice(const QString &title, const QString &text,
                                               const QString &secondText, bool defaultOk)
{
    return ::showWarningOkOrChoice(title, text, secondText, defaultOk);
}

bool WidgetMessageBoxes::showCriticalOkOrChoice(const QString &title, const QString &text,
                                                const QString &secondText, bool defaultOk)
{
    return ::showCriticalOkOrChoice(title, text, secondText, defaultOk);
}

int WidgetMessageBoxes::getTargetFilename(const QString &title, const QString &label,
                                          int maxLength, QByteArray &fileName, bool &overwrite,
                                          bool filesCheckable)
{
    // fileName and overwrite are references handed straight on, so whatever the dialog writes
    // lands directly in the caller's variables.
    return GetTargetFilenameDialog::ask(title, label, maxLength, fileName, overwrite,
                                        filesCheckable);
}

bool WidgetMessageBoxes::getName(const QString &title, const QString &label, int maxLength,
                                 QString &name)
{
    return GetTargetFilenameDialog::GetName(title, label, maxLength, name);
}

QStringList WidgetMessageBoxes::getFileNames(QWidget *parent, const QString &caption,
                                             const QString &filter, const QString &folder,
                                             int mode, const QString &fileName,
                                             const QString &suffix)
{
    // Several filters come as one text joined by ";;", as Qt's own dialogs take them.
    int filterIndex = 0;
    // "A;;B" becomes the two filters A and B, and a trailing ";;" adds no empty one. The index
    // starts at 0, the first filter; it is a local, so the caller does not learn which filter was
    // in use at the end.
    return runFileDialog(parent, caption, filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts),
                         &filterIndex, folder, mode, fileName, suffix);
}

int WidgetMessageBoxes::showWarningThreeChoiceOrClose(const QString &title, const QString &text,
                                                      const QString &first, const QString &second,
                                                      const QString &third, int defaultChoice)
{
    // Takes the same six arguments as showWarningThreeChoice, so the compiler will not notice if
    // the two are swapped.
    return ::showWarningThreeChoiceOrClose(title, text, first, second, third, defaultChoice);
}
