/*
 * Builds the text options bar inside a frame supplied by the caller and fills in its texts.
 * setupUi makes the widgets as children of that frame, lays them out, and ends by calling
 * retranslateUi, which writes the visible strings. The combo boxes tie the two steps together:
 * setupUi adds blank entries and retranslateUi names them by index, so the counts at the top and
 * the indices at the bottom must change together. The frame owns what is built; Ui_QTextOptions
 * merely keeps pointers.
 */
#include "ui/widgets/Ui_QTextOptions.h"

#include "core/InterfaceTables.h"
#include "ui/widgets/QKFFontComboBox.h"
#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

constexpr int kLayoutSpacing = 2;
// Must match the setItemText calls for the box in retranslateUi: 3 entries take indices 0 to 2.
// QComboBox ignores an index it lacks, so a count too low loses a text and one too high leaves a
// blank entry.
constexpr int kHAlignItems = 3;
constexpr int kVAlignItems = 3;
constexpr int kEvalTypeItems = 5;
// Both alignments start on Middle.
constexpr int kMiddleIndex = 1;

// Right alignment puts the text against the field in the next grid column; Qt mirrors it in a
// right-to-left layout. AlignTrailing has the same value as AlignRight and adds nothing to it.
QLabel *rightAlignedLabel(QFrame *frame, const char *name)
{
    auto *label = new QLabel(frame);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

// The six switches are made here so that they share one style sheet.
QCheckBox *switchBox(QFrame *frame, const char *name)
{
    auto *box = new QCheckBox(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setStyleSheet(SwitchStyleSheet);
    return box;
}

// The blank entries let setCurrentIndex work before any text is set, and let retranslateUi rename
// them in place without moving the selection.
QComboBox *comboWithItems(QFrame *frame, const char *name, int items)
{
    auto *box = new QComboBox(frame);
    box->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items; ++i)
        box->addItem(QString());
    return box;
}

} // namespace

void Ui_QTextOptions::setupUi(QFrame *frame)
{
    // A name the caller has already given is kept, so lookups by that name go on working.
    if (frame->objectName().isEmpty())
        frame->setObjectName(QStringLiteral("QTextOptions"));
    frame->resize(kWidth, kHeight);
    frame->setFrameShape(QFrame::NoFrame);
    horizontalLayout = new QHBoxLayout(frame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(kLayoutSpacing);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    // Made without a parent: addLayout below hands the grid to horizontalLayout. The widgets are
    // already children of the frame, so they can be added to the grid before that.
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label_2 = rightAlignedLabel(frame, "label_2");
    gridLayout->addWidget(label_2, 0, 0);
    fcFont = new QKFFontComboBox(frame);
    fcFont->setObjectName(QStringLiteral("fcFont"));
    fcFont->setMinimumWidth(kFontBoxMinWidth);
    gridLayout->addWidget(fcFont, 0, 1);
    label = rightAlignedLabel(frame, "label");
    gridLayout->addWidget(label, 0, 2);
    sbHeight = new QNumEntry(frame);
    sbHeight->setObjectName(QStringLiteral("sbHeight"));
    gridLayout->addWidget(sbHeight, 0, 3);
    horizontalLayout->addLayout(gridLayout);

    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    // Both rows use columns 0, 2 and 3; column 1 stays empty. The order of creation also gives the
    // default tab order, the first row before the second.
    cbBold = switchBox(frame, "cbBold");
    gridLayout_2->addWidget(cbBold, 0, 0);
    cbForceUpperCase = switchBox(frame, "cbForceUpperCase");
    gridLayout_2->addWidget(cbForceUpperCase, 0, 2);
    cbWeld = switchBox(frame, "cbWeld");
    cbWeld->setChecked(true);
    gridLayout_2->addWidget(cbWeld, 0, 3);
    cbItalic = switchBox(frame, "cbItalic");
    gridLayout_2->addWidget(cbItalic, 1, 0);
    cbDistort = switchBox(frame, "cbDistort");
    cbDistort->setChecked(false);
    gridLayout_2->addWidget(cbDistort, 1, 2);
    cbRTL = switchBox(frame, "cbRTL");
    gridLayout_2->addWidget(cbRTL, 1, 3);
    horizontalLayout->addLayout(gridLayout_2);

    gridLayout_3 = new QGridLayout();
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    lblHSpacing = rightAlignedLabel(frame, "lblHSpacing");
    gridLayout_3->addWidget(lblHSpacing, 0, 0);
    sbLetterSpacing = new QNumEntry(frame);
    sbLetterSpacing->setObjectName(QStringLiteral("sbLetterSpacing"));
    gridLayout_3->addWidget(sbLetterSpacing, 0, 1);
    label_3 = rightAlignedLabel(frame, "label_3");
    gridLayout_3->addWidget(label_3, 0, 2);
    cbHAlign = comboWithItems(frame, "cbHAlign", kHAlignItems);
    cbHAlign->setCurrentIndex(kMiddleIndex);
    gridLayout_3->addWidget(cbHAlign, 0, 3);
    // No index is chosen, so the box stays on its first entry, which retranslateUi names Normal.
    cbEvalType = comboWithItems(frame, "cbEvalType", kEvalTypeItems);
    gridLayout_3->addWidget(cbEvalType, 0, 4);
    VSpace = rightAlignedLabel(frame, "VSpace");
    gridLayout_3->addWidget(VSpace, 1, 0);
    sbLineSpacing = new QNumEntry(frame);
    sbLineSpacing->setObjectName(QStringLiteral("sbLineSpacing"));
    gridLayout_3->addWidget(sbLineSpacing, 1, 1);
    label_4 = rightAlignedLabel(frame, "label_4");
    gridLayout_3->addWidget(label_4, 1, 2);
    cbVAlign = comboWithItems(frame, "cbVAlign", kVAlignItems);
    cbVAlign->setCurrentIndex(kMiddleIndex);
    gridLayout_3->addWidget(cbVAlign, 1, 3);
    lblVariableOffset = rightAlignedLabel(frame, "lblVariableOffset");
    gridLayout_3->addWidget(lblVariableOffset, 1, 4);
    sbVariableOffset = new QSpinBox(frame);
    sbVariableOffset->setObjectName(QStringLiteral("sbVariableOffset"));
    // QSpinBox starts with the range 0 to 99; raising the maximum alone keeps 0 as the lowest
    // offset.
    sbVariableOffset->setMaximum(kVariableOffsetMax);
    gridLayout_3->addWidget(sbVariableOffset, 1, 5);
    horizontalLayout->addLayout(gridLayout_3);

    retranslateUi(frame);
}

// The texts' translation context, declared so that lupdate files them under it too.
namespace {
// Gives code outside any QObject a static tr(). Translations are looked up by this context name,
// so changing it would leave the source texts showing.
struct QTextOptionsTexts
{
    Q_DECLARE_TR_FUNCTIONS(QTextOptions)
};
} // namespace

// Needs setupUi to have built the widgets, as no pointer is checked. It sets state besides texts:
// each call writes Arial to fcFont and puts cbHAlign back on Middle, while cbVAlign, the switches
// and the numbers keep their values.
void Ui_QTextOptions::retranslateUi(QFrame *frame)
{
    frame->setWindowTitle(QTextOptionsTexts::tr("Font"));
    label_2->setText(QTextOptionsTexts::tr("Font"));
    fcFont->setCurrentText(QTextOptionsTexts::tr("Arial"));
    label->setText(QTextOptionsTexts::tr("Height"));
    cbBold->setText(QTextOptionsTexts::tr("Bold"));
    cbItalic->setText(QTextOptionsTexts::tr("Italic"));
    cbForceUpperCase->setToolTip(QTextOptionsTexts::tr("Force text to be upper case"));
    cbForceUpperCase->setText(QTextOptionsTexts::tr("Upper Case"));
    cbWeld->setToolTip(QTextOptionsTexts::tr("Automatically weld resulting text if the shapes overlap"));
    cbWeld->setText(QTextOptionsTexts::tr("Welded"));
    cbDistort->setToolTip(QTextOptionsTexts::tr("Enable this to distort the letters slightly when bending text"));
    cbDistort->setText(QTextOptionsTexts::tr("Distort"));
    cbRTL->setToolTip(QTextOptionsTexts::tr("Render text Right-to-Left, such as for Hebrew or Arabic"));
    cbRTL->setText(QTextOptionsTexts::tr("Right-to-Left"));
    lblHSpacing->setText(QTextOptionsTexts::tr("HSpace"));
    sbLetterSpacing->setToolTip(QTextOptionsTexts::tr("Space to add or remove between characters"));
    VSpace->setText(QTextOptionsTexts::tr("VSpace"));
    sbLineSpacing->setToolTip(QTextOptionsTexts::tr("Space to add or remove between lines"));
    label_3->setText(QTextOptionsTexts::tr("Align X"));
    // Middle has to stay at index 1, since kMiddleIndex selects by position and not by text.
    cbHAlign->setItemText(0, QTextOptionsTexts::tr("Left"));
    cbHAlign->setItemText(1, QTextOptionsTexts::tr("Middle"));
    cbHAlign->setItemText(2, QTextOptionsTexts::tr("Right"));
    cbHAlign->setCurrentIndex(kMiddleIndex);
    label_4->setText(QTextOptionsTexts::tr("Align Y"));
    cbVAlign->setItemText(0, QTextOptionsTexts::tr("Top"));
    cbVAlign->setItemText(1, QTextOptionsTexts::tr("Middle"));
    cbVAlign->setItemText(2, QTextOptionsTexts::tr("Bottom"));
    cbEvalType->setItemText(0, QTextOptionsTexts::tr("Normal"));
    cbEvalType->setItemText(1, QTextOptionsTexts::tr("Date/Time"));
    cbEvalType->setItemText(2, QTextOptionsTexts::tr("Merge/CSV"));
    cbEvalType->setItemText(3, QTextOptionsTexts::tr("Serial Number"));
    cbEvalType->setItemText(4, QTextOptionsTexts::tr("Cut Setting"));
    cbEvalType->setToolTip(QTextOptionsTexts::tr("Text type for variable text serial numbers, dates, or CSV merge feature"));
    lblVariableOffset->setText(QTextOptionsTexts::tr("Offset"));
    sbVariableOffset->setToolTip(
        QTextOptionsTexts::tr("Variable text offset used to increase the serial number for this entry, \n or in CSV/Merge to look up "
           "text from a different row of the file"));
}
