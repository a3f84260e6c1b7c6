#pragma once
// The prompt for a name: of a file to be stored in the controller's memory, with the choice to
// overwrite files of the same name by default, and of art library graphics (GetName). Made
// and run modally by its caller on the GUI thread for one question.

#include <QByteArray>
#include <QDialog>
#include <QString>

class Ui_GetTargetFilenameDialog;

class GetTargetFilenameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GetTargetFilenameDialog(QWidget *parent = nullptr);
    ~GetTargetFilenameDialog() override;

    // Fills the dialog for one question: the default name arrives selected, and the box is
    // enabled only when the device can check existing files.
    void Setup(const QString &title, const QString &labelText, const QString &defaultName,
               int maxLength, bool overwrite, bool canCheckExisting);

    // The answers once accepted; after Setup, the default name and the box as set.
    const QByteArray &nameBytes() const { return m_nameBytes; }
    const QString &name() const { return m_name; }
    bool overwrite() const { return m_overwrite; }
    Ui_GetTargetFilenameDialog *ui() const { return form; }

    // Asks for a name under the main window, with the box unchecked and disabled. Accepted:
    // true and name the entered text; otherwise false and name untouched.
    static bool GetName(const QString &title, const QString &labelText, int maxLength,
                        QString &name);
    // The controller file-name question: 1 accepted (fileName in Latin-1 and overwrite take
    // the answers), 0 cancelled (both stay).
    static int ask(const QString &title, const QString &labelText, int maxLength,
                   QByteArray &fileName, bool &overwrite, bool filesCheckable);

    static constexpr int kMinimumWidth = 400;

private slots:
    void on_GetTargetFilenameDialog_accepted();

private:
    Ui_GetTargetFilenameDialog *form;
    QByteArray m_nameBytes;
    QString m_name;
    bool m_overwrite = false;
};
