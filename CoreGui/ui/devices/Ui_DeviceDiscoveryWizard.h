#pragma once
// The form of DeviceDiscoveryWizard: the instructions page and the page listing what the scan
// found. Owned by the wizard, which deletes it.

class QGridLayout;
class QLabel;
class QSpacerItem;
class QTreeWidget;
class QVBoxLayout;
class QWizard;
class QWizardPage;

class Ui_DeviceDiscoveryWizard
{
public:
    void setupUi(QWizard *wizard);
    void retranslateUi(QWizard *wizard);

    QWizardPage *wizardPage1 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *label = nullptr;
    QWizardPage *wizardPage2 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QTreeWidget *tvDevices = nullptr;
    QLabel *lblStatus = nullptr;
    QSpacerItem *verticalSpacer_2 = nullptr;
};
