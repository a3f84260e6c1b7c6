/*
 * Edits a bar code's type and content on copies of its values and refuses OK until a symbol can be
 * built from them. setShape fills the fields and keeps the loaded values, content and settings
 * read the result back, and accept tries it on a temporary shape. The shape passed in is read and
 * remembered but not written.
 */
#include "ui/dialogs/BarCodeWidget.h"

#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BarCodeTypeTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BarCodeWidget::BarCodeWidget(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Bar Code"));
    // The table has to be built before its rows are read into the box; each entry carries the
    // row's id as data, by which setShape and settings identify the type.
    buildBarCodeTypeTable();

    typeBox = new QComboBox(this);
    for (const BarCodeTypeInfo &row : barCodeTypeTable.rows())
        typeBox->addItem(row.translatedName(), row.id);
    contentEdit = new QLineEdit(this);
    errorLabel = new QLabel(this);
    errorLabel->setWordWrap(true);
    errorLabel->hide();
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &BarCodeWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BarCodeWidget::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("Type:"), typeBox);
    form->addRow(tr("Content:"), contentEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(errorLabel);
    layout->addWidget(buttons);

    setTabOrder(typeBox, contentEdit);
    setTabOrder(contentEdit, buttons->button(QDialogButtonBox::Ok));
    setTabOrder(buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel));
    typeBox->setFocus();
}

void BarCodeWidget::setShape(BarCodeShape *barcode)
{
    edited = barcode;
    // With null the fields and loaded values stay as they were; just the remembered shape is
    // cleared.
    if (!barcode)
        return;
    loadedContent = barcode->content;
    loadedSettings = barcode->settings;
    loadedEvalMode = barcode->evalMode;
    loadedVariableOffset = barcode->variableOffset;
    const int index = typeBox->findData(barcode->settings.type);
    if (index >= 0)
        typeBox->setCurrentIndex(index);
    contentEdit->setText(QString::fromUtf8(barcode->content));
}

QByteArray BarCodeWidget::content() const
{
    return contentEdit->text().toUtf8();
}

BarCodeSettings BarCodeWidget::settings() const
{
    BarCodeSettings s = loadedSettings;
    const int type = typeBox->currentData().toInt();
    // While the type is the loaded one, the loaded options are kept; the other settings carry over
    // in both cases.
    if (type != s.type) {
        // Another symbology starts from its own option defaults, as the shape's type setter
        // gives them.
        BarCodeShape scratch;
        scratch.setBarCodeType(type);
        s.type = type;
        s.option1 = scratch.settings.option1;
        s.option2 = scratch.settings.option2;
        s.option3 = scratch.settings.option3;
    }
    return s;
}

bool BarCodeWidget::changedFromShape() const
{
    // The evaluation mode and the offset are not edited here: they stay as loaded.
    return content() != loadedContent || settings() != loadedSettings;
}

QString BarCodeWidget::errorText() const
{
    // isHidden reports an explicit hide, so the text can be read even while the dialog itself is
    // not on screen.
    return errorLabel->isHidden() ? QString() : errorLabel->text();
}

void BarCodeWidget::accept()
{
    // The symbol is built once here from the dialog's values alone, so a refused content
    // never reaches the shape.
    BarCodeShape trial;
    trial.settings = settings();
    trial.evalMode = loadedEvalMode;
    trial.variableOffset = loadedVariableOffset;
    trial.content = content();
    QByteArray data = trial.evaluatedContent();
    // Empty content is tried as a single space, so it passes if the chosen type can encode a
    // space.
    if (data.isEmpty())
        data = QByteArrayLiteral(" ");
    // An empty result is the failure sign; returning from here leaves the dialog open with the
    // reason shown.
    if (trial.buildSymbolSvg(data).isEmpty()) {
        errorLabel->setText(trial.lastError.isEmpty() ? tr("The content cannot be encoded") : trial.lastError);
        errorLabel->show();
        return;
    }
    errorLabel->clear();
    errorLabel->hide();
    QDialog::accept();
}
