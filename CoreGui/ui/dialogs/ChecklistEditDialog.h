#pragma once
// The editor of a device's job checklist, a free text of reminders. The caller loads the
// device, runs the dialog modally and, when it was accepted and HasChanged, stores result as
// the device's checklist; the dialog changes nothing itself. The device belongs to the
// preferences.

#include <QDialog>
#include <QString>

class DeviceDefinition;
class Ui_ChecklistEditDialog;

class ChecklistEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChecklistEditDialog(QWidget *parent = nullptr);
    ~ChecklistEditDialog() override;

    // Shows the device's checklist; it is the initial text.
    void LoadFromDevice(DeviceDefinition *device);
    // The edited text differs from the initial one.
    bool HasChanged() const;
    Ui_ChecklistEditDialog *ui() const { return form; }

    // What the caller reads after the dialog closed: the edited text after OK, the initial
    // text after Cancel.
    QString result;

private slots:
    void on_teChecklist_textChanged();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    Ui_ChecklistEditDialog *form;
    DeviceDefinition *device = nullptr;
    QString initialText;
    QString edited;
};
