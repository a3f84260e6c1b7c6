#include "ui/devices/InitialDeviceDialog.h"

#include "core/Version.h"
#include "ui/devices/Ui_InitialDeviceDialog.h"

#include <QLabel>
#include <QPushButton>

InitialDeviceDialog::InitialDeviceDialog(QWidget *parent)
    : QDialog(parent),
      ui(std::make_unique<Ui_InitialDeviceDialog>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QString product = QLatin1String(kAppName);
    ui->lblMsg->setText(ui->lblMsg->text().arg(product));
    ui->pbQuit->setText(ui->pbQuit->text().arg(product));
    QMetaObject::connectSlotsByName(this);
}

InitialDeviceDialog::~InitialDeviceDialog() = default;

void InitialDeviceDialog::on_pbGoBack_clicked()
{
    done(GoBack);
}

void InitialDeviceDialog::on_pbNoDevice_clicked()
{
    done(NoDevice);
}

void InitialDeviceDialog::on_pbQuit_clicked()
{
    done(Quit);
}
