/*
 * Builds the framing window in one pass: two slice buttons side by side above a status label that
 * spans both columns. The widgets are created as children of the dialog, which deletes them with
 * itself, and slots are connected by name at the end.
 */
#include "ui/rotary/Ui_RotaryRunner_Frame.h"

#include "ui/rotary/RotaryFormParts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

using rotaryform::named;

namespace {

constexpr QSize kDialogSize(259, 120);
constexpr QSize kButtonMinimum(0, 50);

// The texts' translation context, declared so that lupdate files them under it too.
struct RotaryFrameTexts
{
    Q_DECLARE_TR_FUNCTIONS(RotaryRunner_Frame)
};

} // namespace

void Ui_RotaryRunner_Frame::setupUi(QDialog *RotaryRunner_Frame)
{
    QDialog *const d = RotaryRunner_Frame;
    if (d->objectName().isEmpty())
        d->setObjectName(QStringLiteral("RotaryRunner_Frame"));
    d->resize(kDialogSize);
    // No separate method resets the texts, so they are looked up once, in the language loaded when
    // setupUi runs.
    d->setWindowTitle(RotaryFrameTexts::tr("Rotary Framing"));

    gridLayout = named(new QGridLayout(d), "gridLayout");
    pbPrevSlice = named(new QPushButton(d), "pbPrevSlice");
    pbPrevSlice->setMinimumSize(kButtonMinimum);
    pbPrevSlice->setText(RotaryFrameTexts::tr("Previous Slice"));
    gridLayout->addWidget(pbPrevSlice, 0, 0);
    pbNextSlice = named(new QPushButton(d), "pbNextSlice");
    pbNextSlice->setMinimumSize(kButtonMinimum);
    pbNextSlice->setText(RotaryFrameTexts::tr("Next Slice"));
    gridLayout->addWidget(pbNextSlice, 0, 1);
    lblStatus = named(new QLabel(d), "lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setText(RotaryFrameTexts::tr("Framing slice 1 of 5"));
    gridLayout->addWidget(lblStatus, 1, 0, 1, 2);

    // Has to come after the widgets exist, since it searches the dialog's children by object name
    // for slots such as on_pbNextSlice_clicked.
    QMetaObject::connectSlotsByName(d);
}
