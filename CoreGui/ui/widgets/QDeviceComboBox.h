#pragma once
// The device selector of the laser dock. It adds nothing to a combo box; it has a class of its
// own so that the selector can be told apart from the other combo boxes by type.

#include <QComboBox>

class QDeviceComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit QDeviceComboBox(QWidget *parent = nullptr);
};
