/*
 * Lays out a message above three stacked buttons and stores the widgets in public members for the
 * dialog to use. setupUi makes the buttons through newButton and ends with retranslateUi. The
 * texts set there still hold %1 in the message and in the quit button, which the dialog replaces
 * with the product name after setupUi returns.
 */
#include "ui/devices/Ui_InitialDeviceDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFormWidth = 483;
constexpr int kFormHeight = 205;
constexpr int kButtonPointSize = 12;

const char *const kContext = "InitialDeviceDialog";

QPushButton *newButton(QDialog *dialog, const char *name)
{
    auto *button = new QPushButton(dialog);
    // The names matter: connectSlotsByName in the dialog pairs a button called pbQuit with the
    // slot on_pbQuit_clicked, so a renamed button stops answering clicks.
    button->setObjectName(QLatin1String(name));
    QFont font = button->font();
    font.setPointSize(kButtonPointSize);
    button->setFont(font);
    return button;
}

} // namespace

void Ui_InitialDeviceDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(kContext));
    dialog->resize(kFormWidth, kFormHeight);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    lblMsg = new QLabel(dialog);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Wrapping makes the label's height depend on its width, which is what the dialog's
    // totalHeightForWidth check measures.
    lblMsg->setWordWrap(true);
    lblMsg->setTextFormat(Qt::RichText);
    verticalLayout->addWidget(lblMsg);
    pbGoBack = newButton(dialog, "pbGoBack");
    verticalLayout->addWidget(pbGoBack);
    pbNoDevice = newButton(dialog, "pbNoDevice");
    verticalLayout->addWidget(pbNoDevice);
    pbQuit = newButton(dialog, "pbQuit");
    verticalLayout->addWidget(pbQuit);
    retranslateUi(dialog);
}

// Each call puts the raw %1 texts back, so a caller that runs it again must fill in the product
// name again.
void Ui_InitialDeviceDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate(kContext, "Device Setup Required"));
    lblMsg->setText(QCoreApplication::translate(
        kContext,
        "<html><head/><body><p><span style=\" font-size:14pt;\">%1 requires that you set up at least one "
        "machine profile (what we call a 'device') in order to be able to store settings and show you the "
        "right options in the program.</span></p></body></html>"));
    pbGoBack->setText(QCoreApplication::translate(kContext, "Go back and create a device profile"));
    pbNoDevice->setText(QCoreApplication::translate(kContext, "I don't have a device yet\nCreate a dummy machine"));
    pbQuit->setText(QCoreApplication::translate(kContext, "Quit %1"));
}
