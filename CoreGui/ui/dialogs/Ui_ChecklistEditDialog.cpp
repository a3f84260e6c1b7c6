/*
 * Builds the checklist editor: a group box holding a hint and a plain text field, with OK and
 * Cancel below it. The text is neither loaded nor saved here; that goes through teChecklist.
 */
#include "ui/dialogs/Ui_ChecklistEditDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The texts' translation context, declared so that lupdate files them under it too.
struct ChecklistEditDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(ChecklistEditDialog)
};

} // namespace

void Ui_ChecklistEditDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("ChecklistEditDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(ChecklistEditDialogTexts::tr("Job Checklist"));
    auto *column = new QVBoxLayout(dialog);
    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    // Constructed on the group box, so it becomes that box's layout; the dialog's own column then
    // holds the box as one item.
    auto *inner = new QVBoxLayout(groupBox);
    label = new QLabel(ChecklistEditDialogTexts::tr("Enter reminders to yourself below (water, air, etc.)"), groupBox);
    label->setObjectName(QStringLiteral("label"));
    inner->addWidget(label);
    teChecklist = new QPlainTextEdit(groupBox);
    teChecklist->setObjectName(QStringLiteral("teChecklist"));
    inner->addWidget(teChecklist);
    column->addWidget(groupBox);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal,
                                     dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(buttonBox);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Runs after the widgets have their object names, since slots of the form on_<name>_<signal>
    // are matched to children by those names.
    QMetaObject::connectSlotsByName(dialog);
}
