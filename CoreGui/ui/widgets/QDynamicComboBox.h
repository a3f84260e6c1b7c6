#pragma once
// A combo box that announces its list just before it opens, so that its owner can fill the
// list with what is there at that moment (the port selector of the laser dock).

#include <QComboBox>

class QDynamicComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit QDynamicComboBox(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    // Sent before the list is shown; items changed by a receiver are in the list that opens.
    void popupShown();
};
