/*
 * Builds the two pages of a device scan wizard: a centred instruction text, then a three-column
 * list with a status line under it. setupUi creates the widgets and layouts, stores them in the
 * public members and ends by calling retranslateUi, which fills in the texts. The widgets get
 * their page as parent, so Qt's parent ownership deletes them.
 */
#include "ui/devices/Ui_DeviceDiscoveryWizard.h"

#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace {

constexpr int kFormWidth = 792;
constexpr int kFormHeight = 396;
constexpr int kLabelPointSize = 12;
constexpr int kColumnCount = 3;
// The list sits right of a narrow margin column: 1 : 7.
constexpr int kMarginColumnStretch = 1;
constexpr int kListColumnStretch = 7;
constexpr int kListRow = 1;

// Translation lookups use this as their context; changed on its own, it no longer matches the
// catalogue entries and Qt shows the English source text.
const char *const kContext = "DeviceDiscoveryWizard";

} // namespace

void Ui_DeviceDiscoveryWizard::setupUi(QWizard *wizard)
{
    if (wizard->objectName().isEmpty())
        wizard->setObjectName(QLatin1String(kContext));
    wizard->resize(kFormWidth, kFormHeight);
    wizard->setWizardStyle(QWizard::ModernStyle);

    wizardPage1 = new QWizardPage(wizard);
    wizardPage1->setObjectName(QStringLiteral("wizardPage1"));
    verticalLayout = new QVBoxLayout(wizardPage1);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(wizardPage1);
    label->setObjectName(QStringLiteral("label"));
    QFont font = label->font();
    font.setPointSize(kLabelPointSize);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label);
    // addPage hands out ids in the order of the calls, so the instructions come first and the list
    // follows on Next.
    wizard->addPage(wizardPage1);

    wizardPage2 = new QWizardPage(wizard);
    wizardPage2->setObjectName(QStringLiteral("wizardPage2"));
    gridLayout = new QGridLayout(wizardPage2);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalSpacer = new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 0, 1);
    horizontalSpacer = new QSpacerItem(87, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, kListRow, 0);
    tvDevices = new QTreeWidget(wizardPage2);
    tvDevices->setObjectName(QStringLiteral("tvDevices"));
    tvDevices->setRootIsDecorated(false);
    tvDevices->setColumnCount(kColumnCount);
    tvDevices->header()->setStretchLastSection(true);
    gridLayout->addWidget(tvDevices, kListRow, 1);
    lblStatus = new QLabel(wizardPage2);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    gridLayout->addWidget(lblStatus, 2, 1);
    verticalSpacer_2 = new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer_2, 4, 1);
    // Row 1 has the stretch factor, so spare height goes to the list and not to the spacer rows 0
    // and 4.
    gridLayout->setRowStretch(kListRow, 1);
    gridLayout->setColumnStretch(0, kMarginColumnStretch);
    gridLayout->setColumnStretch(1, kListColumnStretch);
    wizard->addPage(wizardPage2);

    // Needs label and lblStatus to exist, as it writes to both.
    retranslateUi(wizard);
}

void Ui_DeviceDiscoveryWizard::retranslateUi(QWizard *wizard)
{
    wizard->setWindowTitle(QCoreApplication::translate(kContext, "Device Discovery Wizard"));
    label->setText(QCoreApplication::translate(
        kContext, "Be sure your device is connected via USB, and click Next\n\nWe will scan for connected "
                  "devices\nand attempt to find ones we recognize."));
    // There is no text to translate here: running this again wipes whatever status is showing.
    lblStatus->clear();
}
