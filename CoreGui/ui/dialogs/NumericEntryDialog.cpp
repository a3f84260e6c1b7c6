/*
 * Asks for one whole number and keeps it only when the dialog is accepted, so cancelling leaves
 * the stored value as it was.
 */
#include "ui/dialogs/NumericEntryDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

NumericEntryDialog::NumericEntryDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_label = new QLabel(this);
    m_spin = new QSpinBox(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &NumericEntryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NumericEntryDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_spin);
    layout->addWidget(buttons);
    m_spin->setFocus();
}

NumericEntryDialog::~NumericEntryDialog() = default;

void NumericEntryDialog::setRange(int min, int max)
{
    m_spin->setRange(min, max);
}

// QSpinBox clamps to the range it has at this moment, so call setRange first: with the default
// range of 0 to 99, a value of 150 would become 99.
void NumericEntryDialog::setValue(int value)
{
    m_spin->setValue(value);
}

void NumericEntryDialog::selectAll()
{
    m_spin->selectAll();
}

void NumericEntryDialog::setLabelText(const QString &text)
{
    m_label->setText(text);
}

void NumericEntryDialog::accept()
{
    // Text still being typed is turned into a valid number before value() is read.
    m_spin->interpretText();
    m_value = m_spin->value();
    QDialog::accept();
}
