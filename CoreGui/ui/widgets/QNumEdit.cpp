#include "ui/widgets/QNumEdit.h"

#include "ui/widgets/QNumEditChange.h"
#include "ui/widgets/Ui_QNumEdit.h"


namespace {
// Sets `flag` for the lifetime of the guard, restoring what it was before.
class UpdatingGuard
{
public:
    explicit UpdatingGuard(bool &flag) : flag(flag), before(flag) { flag = true; }
    ~UpdatingGuard() { flag = before; }
    UpdatingGuard(const UpdatingGuard &) = delete;
    UpdatingGuard &operator=(const UpdatingGuard &) = delete;

private:
    bool &flag;
    bool before;
};
} // namespace

QNumEdit::QNumEdit(QWidget *parent, QNumEditChange *owner)
    : QFrame(parent), ui(std::make_unique<Ui_QNumEdit>()), owner(owner)
{
    {
        UpdatingGuard guard(updating);
        ui->setupUi(this);
        QMetaObject::connectSlotsByName(this);
        // An edit the program never set starts from the text shown, so that Enter without a
        // change reports nothing.
        lastText = ui->sbValue->text();
    }
}

QNumEdit::~QNumEdit() = default;

void QNumEdit::setOwner(QNumEditChange *newOwner)
{
    owner = newOwner;
}

void QNumEdit::setValue(float x)
{
    if (float(ui->sbValue->value()) == x)
        return;
    UpdatingGuard guard(updating);
    ui->sbValue->setValue(x);
    lastText = ui->sbValue->text();
}

float QNumEdit::value() const
{
    return float(ui->sbValue->value());
}

void QNumEdit::setDecimals(int decimals)
{
    UpdatingGuard guard(updating);
    ui->sbValue->setDecimals(decimals);
    lastText = ui->sbValue->text();
}

void QNumEdit::setRange(float minimum, float maximum)
{
    UpdatingGuard guard(updating);
    ui->sbValue->setRange(minimum, maximum);
    lastText = ui->sbValue->text();
}

void QNumEdit::setLabelText(const QString &text)
{
    ui->lblName->setText(text);
}

void QNumEdit::setLabel(const QString &text)
{
    setLabelText(text);
}

void QNumEdit::on_sbValue_valueChanged(double) {}

void QNumEdit::on_sbValue_editingFinished()
{
    if (updating || !owner)
        return;
    const QString text = ui->sbValue->text();
    if (text == lastText)
        return;
    // Enter and the focus leaving afterwards both end the editing; the change is reported
    // once.
    lastText = text;
    owner->numEditChanged(this, float(ui->sbValue->value()));
}
