#pragma once
// The macro panel: one button per macro of the current device in a scrolling grid of three
// columns, each sending its macro's text to the controller, and "Manage" below it to edit the
// list. The macro dock owns it; it follows the device only when refreshed. GUI thread only.

#include <QList>
#include <QWidget>

struct DeviceMacro;
class DeviceDefinition;
class QGridLayout;
class QLabel;
class QPushButton;

class MacroWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MacroWidget(QWidget *parent = nullptr);

    // Makes the buttons match the current device's macros, keeping the buttons it can.
    void refresh();
    // Sends macro `index` of the current device through the current driver. A macro with a
    // character the controller would take as something else is not sent at all; the console
    // is told which.
    static void sendMacro(int index);

private slots:
    void onMacroClicked();
    void onManageClicked();
    void onManageFinished(int result);

private:
    static constexpr int kColumns = 3;

    QLabel *placeholder = nullptr;
    QGridLayout *grid = nullptr;
    QList<QPushButton *> buttons;
    // The device the open list editor edits; its result goes to no other.
    DeviceDefinition *managedDevice = nullptr;
};
