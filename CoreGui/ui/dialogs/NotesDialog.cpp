/*
 * Fills the notes editor from the global document and writes it back when the user accepts. The
 * constructor builds the widgets, loads the document's text and show-on-open flag into them, and
 * wires the button box; without a document the fields stay empty. Cancel leaves the document
 * untouched.
 */
#include "ui/dialogs/NotesDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

NotesDialog::NotesDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Project Notes"));
    resize(528, 345);

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Notes"), this);
    auto *groupLayout = new QVBoxLayout(group);
    textEdit = new QPlainTextEdit(group);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    groupLayout->addWidget(textEdit);
    layout->addWidget(group);

    checkBox = new QCheckBox(tr("Show on File Open"), this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    layout->addWidget(checkBox);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);

    if (const LaserDocument *doc = appGlobals.document) {
        textEdit->setPlainText(doc->notes);
        checkBox->setChecked(doc->notesShowOnLoad == 1);
    }
    // Connects on_buttonBox_accepted by its name, so the button box must already carry the object
    // name "buttonBox". As this connection comes after the one to QDialog::accept, the slot writes
    // the document once accept has run.
    QMetaObject::connectSlotsByName(this);
}

void NotesDialog::on_buttonBox_accepted()
{
    if (LaserDocument *doc = appGlobals.document) {
        doc->setShowNotesOnLoad(checkBox->isChecked() ? 1 : 0);
        doc->setNotes(textEdit->toPlainText());
    }
    sendLaserEvent(LaserEventType::ShapesChanged);
}
