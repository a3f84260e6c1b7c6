/*
 * Hands the parent on to the combo box and does nothing more.
 */
#include "ui/widgets/QDeviceComboBox.h"

QDeviceComboBox::QDeviceComboBox(QWidget *parent) : QComboBox(parent) {}
