#pragma once
// Helps pick an overhead camera for a machine: for the machine's work area it lists, for every
// camera model offered, the area the camera sees and the least height it must hang above the
// middle of the bed. A double-click opens the model's product page. Reads the device, never
// writes it. Built by the opener for one modal run. GUI thread.

#include <QDialog>

class DeviceDefinition;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class CameraChooser : public QDialog
{
    Q_OBJECT
public:
    explicit CameraChooser(QWidget *parent = nullptr);

    // Set by the opener before the dialog is shown; only its Width and Height are read.
    DeviceDefinition *device = nullptr;

    QLabel *label = nullptr;
    QSpinBox *sbWidth = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *sbHeight = nullptr;
    QLabel *lblPageSize = nullptr;
    QTreeWidget *twTable = nullptr;
    QLabel *label_2 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

protected:
    void showEvent(QShowEvent *ev) override;

private slots:
    void on_twTable_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_sbWidth_valueChanged(int);
    void on_sbHeight_valueChanged(int);

private:
    void updateTable();

    bool shown = false;
};
