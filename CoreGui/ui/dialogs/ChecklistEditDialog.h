#pragma once
// The editor of a device's job checklist: one plain-text field with OK and Cancel. The caller
// loads the device, runs it modally (1 on OK) and reads the text; the dialog changes nothing
// itself. The device belongs to the preferences.

#include <QDialog>

class DeviceDefinition;
class QPlainTextEdit;

class ChecklistEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChecklistEditDialog(QWidget *parent = nullptr);

    void load(DeviceDefinition *device);
    QString text() const;
    void setText(const QString &text);
    // Whether the text differs from the one loaded.
    bool isChanged() const;
    QPlainTextEdit *editor() const { return edit; }

private:
    DeviceDefinition *device = nullptr;
    QPlainTextEdit *edit = nullptr;
    QString loaded;
};
