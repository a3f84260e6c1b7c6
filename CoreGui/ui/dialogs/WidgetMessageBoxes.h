#pragma once
// The message boxes the model reports through, drawn as the program's own modal boxes
// (ui/dialogs/MessageBox.h) parented to the main window while it exists, and the file dialogs
// of ui/dialogs/FileDialog.h. Whoever creates the application object owns one and installs it
// (MessageBoxes::install) until just before the application object goes. GUI thread only.

#include "core/MessageBoxes.h"

class WidgetMessageBoxes : public MessageBoxes
{
public:
    void showCriticalMessage(const QString &title, const QString &text) override;
    void showInfoMessage(const QString &title, const QString &text) override;
    bool showWarningMessage(const QString &title, const QString &text, bool askYesNo,
                            bool defaultYes) override;
    bool showInfoQuestion(const QString &title, const QString &text, bool defaultYes) override;
    bool showQuestionMessage(const QString &title, const QString &text, bool askYesNo,
                             bool defaultYes) override;
    bool showSuccessMessage(const QString &title, const QString &text, bool askYesNo,
                            bool defaultYes) override;
    bool showPlainMessage(const QString &title, const QString &text, bool askYesNo,
                          bool defaultYes) override;
    int showWarningThreeChoice(const QString &title, const QString &text, const QString &first,
                               const QString &second, const QString &third,
                               int defaultChoice) override;
    int showQuestionThreeChoice(const QString &title, const QString &text, const QString &first,
                                const QString &second, const QString &third,
                                int defaultChoice) override;
    int showCriticalThreeChoice(const QString &title, const QString &text, const QString &first,
                                const QString &second, const QString &third,
                                int defaultChoice) override;
    bool showWarningOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                               bool defaultOk) override;
    bool showCriticalOkOrChoice(const QString &title, const QString &text,
                                const QString &secondText, bool defaultOk) override;
    int showWarningThreeChoiceOrClose(const QString &title, const QString &text,
                                      const QString &first, const QString &second,
                                      const QString &third, int defaultChoice) override;
    // GetTargetFilenameDialog, parented to the main window.
    int getTargetFilename(const QString &title, const QString &label, int maxLength,
                          QByteArray &fileName, bool &overwrite, bool filesCheckable) override;
    // GetTargetFilenameDialog::GetName.
    bool getName(const QString &title, const QString &label, int maxLength, QString &name) override;
    // runFileDialog with the one filter, preselected.
    QStringList getFileNames(QWidget *parent, const QString &caption, const QString &filter,
                             const QString &folder, int mode, const QString &fileName,
                             const QString &suffix) override;
};
