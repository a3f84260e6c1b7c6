#include "ui/dialogs/Glowmark2TestFire.h"

#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/docks/MacroEditDialog.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kFormWidth = 324;
constexpr int kFormHeight = 295;
constexpr int kPowerDigits = 6; // hides the float's error: 0.01 goes out as "0.01"
constexpr double kPowerMax = 100.0;
constexpr double kPowerStep = 0.01;
constexpr int kPowerDecimals = 2;
// Flag for SendJob: a macro, run without the job's overrides.
constexpr int kMacroJobFlags = 1;

const char *const kFiringText = "Laser FIRING";
const char *const kOffText = "Laser off";

} // namespace

QString Glowmark2TestFire::macroName(int index)
{
    return QStringLiteral("Macro") + QChar(QLatin1Char(char('A' + index)));
}

Glowmark2TestFire::Glowmark2TestFire(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Dialog"));
    resize(kFormWidth, kFormHeight);
    auto *layout = new QVBoxLayout(this);

    pbFireLaser = new QPushButton(QString::fromLatin1(kOffText), this);
    pbFireLaser->setObjectName(QStringLiteral("pbFireLaser"));
    pbFireLaser->setCheckable(true);
    pbFireLaser->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(pbFireLaser, 1);

    auto *powerRow = new QHBoxLayout;
    auto *label = new QLabel(tr("Power"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sbLaserValue = new QDoubleSpinBox(this);
    sbLaserValue->setObjectName(QStringLiteral("sbLaserValue"));
    sbLaserValue->setDecimals(kPowerDecimals);
    sbLaserValue->setRange(0.0, kPowerMax);
    sbLaserValue->setSingleStep(kPowerStep);
    sbLaserValue->setValue(0.0);
    powerRow->addWidget(label);
    powerRow->addWidget(sbLaserValue);
    layout->addLayout(powerRow, 1);

    auto *grid = new QGridLayout;
    QPushButton **buttons[kMacroCount] = {&pbMacroA, &pbMacroB, &pbMacroC, &pbMacroD, &pbMacroE, &pbMacroF, &pbMacroG};
    for (int i = 0; i < kMacroCount; ++i) {
        auto *button = new QPushButton(tr("Macro"), this);
        button->setObjectName(QStringLiteral("pb") + macroName(i));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        *buttons[i] = button;
        if (i < 6)
            grid->addWidget(button, i / 3, i % 3);
        else
            grid->addWidget(button, 2, 1);
    }
    connect(pbMacroA, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroA_clicked);
    connect(pbMacroB, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroB_clicked);
    connect(pbMacroC, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroC_clicked);
    connect(pbMacroD, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroD_clicked);
    connect(pbMacroE, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroE_clicked);
    connect(pbMacroF, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroF_clicked);
    connect(pbMacroG, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbMacroG_clicked);
    connect(pbMacroA, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroA_customContextMenuRequested);
    connect(pbMacroB, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroB_customContextMenuRequested);
    connect(pbMacroC, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroC_customContextMenuRequested);
    connect(pbMacroD, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroD_customContextMenuRequested);
    connect(pbMacroE, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroE_customContextMenuRequested);
    connect(pbMacroF, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroF_customContextMenuRequested);
    connect(pbMacroG, &QWidget::customContextMenuRequested, this,
            &Glowmark2TestFire::on_pbMacroG_customContextMenuRequested);
    layout->addLayout(grid);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonBox);

    connect(pbFireLaser, &QPushButton::clicked, this, &Glowmark2TestFire::on_pbFireLaser_clicked);
    connect(sbLaserValue, &QDoubleSpinBox::valueChanged, this, &Glowmark2TestFire::on_sbLaserValue_valueChanged);
}

Glowmark2TestFire::~Glowmark2TestFire()
{
    if (protocol && !sendFire(0.0))
        qDebug().noquote() << "Test fire: the controller did not take the fire-off command on closing";
}

void Glowmark2TestFire::showEvent(QShowEvent *event)
{
    updateMacroButtons();
    QDialog::showEvent(event);
}

bool Glowmark2TestFire::sendFire(double power)
{
    if (!protocol)
        return false;
    const float held = float(power);
    const bool off = held == 0.0f;
    QByteArray text = "fire ";
    text += off ? QByteArrayLiteral("off") : QByteArray::number(double(held), 'g', kPowerDigits);
    // The driver adds a line end of its own; the controller answers the blank line too.
    text += '\n';
    return protocol->SendCommand(text, off);
}

void Glowmark2TestFire::showFiring(bool firing)
{
    pbFireLaser->setChecked(firing);
    pbFireLaser->setText(QString::fromLatin1(firing ? kFiringText : kOffText));
}

void Glowmark2TestFire::on_pbFireLaser_clicked(bool checked)
{
    if (checked) {
        showFiring(sendFire(sbLaserValue->value()));
        return;
    }
    if (sendFire(0.0)) {
        showFiring(false);
        return;
    }
    // The button shows what the machine was told: the beam may still be on.
    showFiring(true);
    MessageBoxes::installed().showCriticalMessage(
        tr("Laser still on"), tr("The laser could not be switched off. Switch it off at the machine."));
}

void Glowmark2TestFire::on_sbLaserValue_valueChanged(double value)
{
    if (pbFireLaser->isChecked())
        sendFire(value);
}

QString Glowmark2TestFire::macroLabel(const QString &name) const
{
    QString label = name;
    if (device)
        device->getString(name + QStringLiteral("_Label"), label);
    return label;
}

QString Glowmark2TestFire::macroContent(const QString &name) const
{
    QString content;
    if (device)
        device->getString(name + QStringLiteral("_Content"), content);
    return content;
}

void Glowmark2TestFire::updateMacroButtons()
{
    for (int i = 0; i < kMacroCount; ++i)
        macroButton(i)->setText(macroLabel(macroName(i)));
}

QPushButton *Glowmark2TestFire::macroButton(int index) const
{
    QPushButton *const buttons[kMacroCount] = {pbMacroA, pbMacroB, pbMacroC, pbMacroD, pbMacroE, pbMacroF, pbMacroG};
    return index >= 0 && index < kMacroCount ? buttons[index] : nullptr;
}

void Glowmark2TestFire::runMacro(const QString &name)
{
    const QString content = macroContent(name);
    if (content.isEmpty() || !protocol || protocol->IsBusy() || !protocol->IsConnected())
        return;
    protocol->SendJob(content.toLatin1(), QString(), kMacroJobFlags);
}

void Glowmark2TestFire::editMacro(const QString &name)
{
    if (!device)
        return;
    DeviceMacro macro{macroLabel(name), macroContent(name)};
    MacroEditDialog editor(macro, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    editor.macro(macro);
    device->setString(name + QStringLiteral("_Label"), macro.Label);
    device->setString(name + QStringLiteral("_Content"), macro.Content);
    updateMacroButtons();
}

void Glowmark2TestFire::on_pbMacroA_clicked()
{
    runMacro(QStringLiteral("MacroA"));
}

void Glowmark2TestFire::on_pbMacroB_clicked()
{
    runMacro(QStringLiteral("MacroB"));
}

void Glowmark2TestFire::on_pbMacroC_clicked()
{
    runMacro(QStringLiteral("MacroC"));
}

void Glowmark2TestFire::on_pbMacroD_clicked()
{
    runMacro(QStringLiteral("MacroD"));
}

void Glowmark2TestFire::on_pbMacroE_clicked()
{
    runMacro(QStringLiteral("MacroE"));
}

void Glowmark2TestFire::on_pbMacroF_clicked()
{
    runMacro(QStringLiteral("MacroF"));
}

void Glowmark2TestFire::on_pbMacroG_clicked()
{
    runMacro(QStringLiteral("MacroG"));
}

void Glowmark2TestFire::on_pbMacroA_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroA"));
}

void Glowmark2TestFire::on_pbMacroB_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroB"));
}

void Glowmark2TestFire::on_pbMacroC_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroC"));
}

void Glowmark2TestFire::on_pbMacroD_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroD"));
}

void Glowmark2TestFire::on_pbMacroE_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroE"));
}

void Glowmark2TestFire::on_pbMacroF_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroF"));
}

void Glowmark2TestFire::on_pbMacroG_customContextMenuRequested(const QPoint &)
{
    editMacro(QStringLiteral("MacroG"));
}
