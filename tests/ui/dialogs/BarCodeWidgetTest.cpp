// The bar code dialog offscreen: the symbology list, loading a bar code, the OK check that
// refuses a content the symbology cannot encode with the generator's own words, the keys and
// the tab order.

#include "ui/dialogs/BarCodeWidget.h"

#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BarCodeTypeTable.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the bar code dialog without a modal loop: shapes are loaded with setShape(), the widgets
// are changed directly, and the dialog's getters and result are read back. Expected values come
// from the program's own table and from separate shapes, so the tests hold no copies of symbology
// names, option defaults or error texts. Each acceptance check uses a new dialog, since the result
// and visibility of an earlier one would carry over.
constexpr int kQrCode = 58;
constexpr int kEan = 13; // zint's EAN-8/EAN-13 symbology

// What a bar code of the type makes of the content: empty when it encodes it.
QString generatorError(int type, const QByteArray &content)
{
    // The probe is separate from the dialog and its shape. The symbol is built first and lastError
    // is read after that, when the output is empty, so the text belongs to this content.
    BarCodeShape probe;
    probe.setBarCodeType(type);
    probe.content = content;
    return probe.buildSymbolSvg(probe.evaluatedContent()).isEmpty() ? probe.lastError : QString();
}

} // namespace

TEST(BarCodeWidget, ListsEverySymbologyAndLoadsTheBarCode)
{
    buildBarCodeTypeTable();
    BarCodeWidget dialog(nullptr);
    const QMap<int32_t, BarCodeTypeInfo> &rows = barCodeTypeTable.rows();
    ASSERT_EQ(dialog.typeBox->count(), rows.size());
    int i = 0;
    // QMap iterates in ascending key order, so the combo box has to list its entries in that order
    // too, with the id as item data.
    for (const BarCodeTypeInfo &row : rows) {
        EXPECT_EQ(dialog.typeBox->itemData(i).toInt(), row.id);
        EXPECT_EQ(dialog.typeBox->itemText(i), row.translatedName());
        ++i;
    }

    BarCodeShape code;
    // The type is assigned straight to the settings instead of through setBarCodeType(), and
    // option2 gets a value of its own, so a dialog that fell back to defaults on loading would
    // show up.
    code.settings.type = kEan;
    code.settings.option2 = 5;
    // Five bytes for three characters; a conversion through Latin-1 on one side would change them.
    code.content = QByteArray("\xc3\xa9t\xc3\xa9"); // UTF-8 survives the round trip
    code.evalMode = BarCodeShape::EvalSerial;
    code.variableOffset = 4;
    dialog.setShape(&code);
    EXPECT_EQ(dialog.shape(), &code);
    EXPECT_EQ(dialog.typeBox->currentData().toInt(), kEan);
    EXPECT_EQ(dialog.content(), code.content);
    EXPECT_EQ(dialog.settings().option2, 5);
    EXPECT_EQ(dialog.evalMode(), BarCodeShape::EvalSerial);
    EXPECT_EQ(dialog.variableOffset(), 4);

    // Another symbology brings its own option defaults.
    dialog.typeBox->setCurrentIndex(dialog.typeBox->findData(kQrCode));
    // A new shape of the same type supplies the expected defaults in place of fixed numbers. The 5
    // loaded above must not survive the change of type.
    BarCodeShape fresh;
    fresh.setBarCodeType(kQrCode);
    EXPECT_EQ(dialog.settings().type, kQrCode);
    EXPECT_EQ(dialog.settings().option1, fresh.settings.option1);
    EXPECT_EQ(dialog.settings().option2, fresh.settings.option2);
}

TEST(BarCodeWidget, OkRefusesWhatTheSymbologyCannotEncode)
{
    struct Case
    {
        int type;
        const char *content;
        bool accepted;
    };
    const Case cases[] = {
        {kQrCode, "https://example.org/118", true},
        {kEan, "590123412345", true},
        {kEan, "ABCDEFGHIJKL", false},
        {kEan, "12345678901234567890", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        BarCodeShape code;
        code.setBarCodeType(c.type);
        BarCodeWidget dialog(nullptr);
        dialog.setShape(&code);
        // show() is used instead of exec(), so the click on OK returns here and the outcome can be
        // read at once.
        dialog.show();
        dialog.contentEdit->setText(QString::fromLatin1(c.content));
        dialog.buttons->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // A new QDialog already has the result Rejected, so for refused content it is the visible
        // window that tells a refusal from a closed dialog.
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_TRUE(code.content.isEmpty()); // the dialog never writes into the shape
        if (!c.accepted) {
            const QString expected = generatorError(c.type, c.content);
            // Guards the comparison below: two empty strings would be equal and prove nothing.
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(dialog.errorText(), expected);
            EXPECT_TRUE(dialog.errorLabel->isVisibleTo(&dialog));
        } else {
            EXPECT_TRUE(dialog.errorText().isEmpty());
        }
    }
}

TEST(BarCodeWidget, EnterAcceptsEscapeCancelsAndTabRunsThroughTheFields)
{
    BarCodeShape code;
    {
        BarCodeWidget dialog(nullptr);
        dialog.setShape(&code);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QWidget *expected[] = {dialog.typeBox, dialog.contentEdit, dialog.buttons->button(QDialogButtonBox::Ok),
                               dialog.buttons->button(QDialogButtonBox::Cancel)};
        // Four widgets give three steps, each checked from widget i to widget i + 1.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            QWidget *next = expected[i]->nextInFocusChain();
            // The focus chain also holds widgets that Tab passes over, such as labels, so those
            // without a focus policy are skipped before comparing.
            while (next && next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            EXPECT_EQ(next, expected[i + 1]);
        }
        // Return is expected to accept, so the field gets content that the shape's default
        // symbology encodes.
        dialog.contentEdit->setText(QStringLiteral("typed"));
        QTest::keyClick(dialog.contentEdit, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        BarCodeWidget dialog(nullptr);
        dialog.setShape(&code);
        dialog.show();
        QTest::keyClick(dialog.contentEdit, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Rejected is also the starting result, so this line is the one that proves Escape closed
        // the dialog.
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        BarCodeWidget dialog(nullptr);
        dialog.setShape(&code);
        dialog.show();
        EXPECT_TRUE(dialog.close());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}
