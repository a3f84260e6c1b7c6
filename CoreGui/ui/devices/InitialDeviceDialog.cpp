#include "ui/devices/InitialDeviceDialog.h"

#include "core/Version.h"
#include "ui/devices/Ui_InitialDeviceDialog.h"

#include <QLabel>
#include <QLayout>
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
    // The form's height holds the wrapped message only with the fonts it was drawn with; where
    // the fonts are larger the dialog grows rather than cut the message off.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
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
