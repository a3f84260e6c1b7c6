#include "ui/dialogs/ChecklistEditDialog.h"

#include "document/DeviceDefinition.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ChecklistEditDialog::ChecklistEditDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChecklistEditDialog"));
    setWindowTitle(tr("Job Checklist"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(tr("One task per line:"), this));
    edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("txtChecklist"));
    v->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

void ChecklistEditDialog::load(DeviceDefinition *d)
{
    device = d;
    loaded = d ? d->Checklist : QString();
    edit->setPlainText(loaded);
}

QString ChecklistEditDialog::text() const
{
    return edit->toPlainText();
}

void ChecklistEditDialog::setText(const QString &t)
{
    edit->setPlainText(t);
}

bool ChecklistEditDialog::isChanged() const
{
    return text() != loaded;
}
