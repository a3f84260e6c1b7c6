#pragma once
// The prompt for the name a file gets in the controller's memory, with the choice to overwrite
// files of the same name by default. Made and run by WidgetMessageBoxes::getTargetFilename on
// the GUI thread; the caller owns it for the one question.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

class GetTargetFilenameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GetTargetFilenameDialog(QWidget *parent = nullptr);

    // Fills the dialog for one question; the box is enabled only when files can be checked.
    void setUp(const QString &title, const QString &label, int maxLength,
               const QByteArray &fileName, bool overwrite, bool filesCheckable);
    // The entered name, as text and as Latin-1 bytes.
    QString fileNameText() const;
    QByteArray fileNameBytes() const;
    bool overwriteByDefault() const;

    // Runs the dialog modally under the main window: 1 accepted (the arguments take the
    // answers), 0 cancelled (the arguments stay).
    static int ask(const QString &title, const QString &label, int maxLength, QByteArray &fileName,
                   bool &overwrite, bool filesCheckable);

    QLabel *label = nullptr;
    QLineEdit *fileNameEdit = nullptr;
    QCheckBox *defaultOverwrite = nullptr;

    static constexpr int kMinimumWidth = 400;
};
