#pragma once
// The bar code properties dialog: the symbology and the content of one bar code. It edits a
// copy of the values and checks on OK that the symbology can encode the content; whoever
// opened it copies the values into the shape when it is accepted. Its parent owns it.

#include "document/shapes/BarCodeSettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>

#include <cstdint>

class BarCodeShape;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class BarCodeWidget : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(BarCodeWidget)

public:
    explicit BarCodeWidget(QWidget *parent);

    // Loads the dialog from the bar code and remembers it; the shape is only read here.
    void setShape(BarCodeShape *barcode);
    BarCodeShape *shape() const { return edited; }

    // The values as the dialog holds them: its fields over what setShape loaded.
    QByteArray content() const;
    BarCodeSettings settings() const;
    int32_t evalMode() const { return loadedEvalMode; }
    int32_t variableOffset() const { return loadedVariableOffset; }
    // Whether the values differ from those setShape loaded.
    bool changedFromShape() const;

    // Why the last OK was refused (the symbol generator's own words); empty when none was.
    QString errorText() const;

    QComboBox *typeBox = nullptr;
    QLineEdit *contentEdit = nullptr;
    QLabel *errorLabel = nullptr;
    QDialogButtonBox *buttons = nullptr;

    // OK: accepts only a content the chosen symbology can encode.
    void accept() override;

private:
    BarCodeShape *edited = nullptr; // not owned
    QByteArray loadedContent;
    BarCodeSettings loadedSettings;
    int32_t loadedEvalMode = 0;
    int32_t loadedVariableOffset = 0;
};
