/*
 * Builds the form from the caller's options and writes them back only on OK. The options are held
 * by reference, so the record has to outlive the dialog.
 */
#include "ui/dialogs/ConvertToBitmapDialog.h"

#include "document/image/ShapeBitmapRenderer.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

ConvertToBitmapDialog::ConvertToBitmapDialog(BitmapRenderOptions &options, QWidget *parent)
    : QDialog(parent), options(options)
{
    setObjectName(QStringLiteral("ConvertToBitmapDialog"));
    setWindowTitle(tr("Convert to Bitmap"));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    sbDpi = new QSpinBox(this);
    sbDpi->setObjectName(QStringLiteral("sbDpi"));
    // The range comes before the value: a new spin box ends at 99 and would cut a resolution of
    // 254 down to that.
    sbDpi->setRange(kMinDpi, kMaxDpi);
    sbDpi->setSuffix(tr(" DPI"));
    // A resolution outside the range is shown at the nearest limit, 10 as 25 for instance, and OK
    // then stores the 25 even if the user changed nothing.
    sbDpi->setValue(qBound(kMinDpi, int(options.dpi), kMaxDpi));
    form->addRow(tr("Resolution"), sbDpi);
    layout->addLayout(form);

    auto *group = new QGroupBox(tr("Render"), this);
    auto *groupLayout = new QVBoxLayout(group);
    rbRender_NoFill = new QRadioButton(tr("Outlines only"), group);
    rbRender_NoFill->setObjectName(QStringLiteral("rbRender_NoFill"));
    rbRender_FillAll = new QRadioButton(tr("Fill all closed shapes"), group);
    rbRender_FillAll->setObjectName(QStringLiteral("rbRender_FillAll"));
    rbRender_UseCuts = new QRadioButton(tr("Fill as the layers are set"), group);
    rbRender_UseCuts->setObjectName(QStringLiteral("rbRender_UseCuts"));
    // The button ids are the renderer's mode numbers, so the stored mode finds its button
    // directly.
    auto *buttons = new QButtonGroup(this);
    buttons->addButton(rbRender_NoFill, ShapeBitmapRenderer::NoFill);
    buttons->addButton(rbRender_FillAll, ShapeBitmapRenderer::FillAll);
    buttons->addButton(rbRender_UseCuts, ShapeBitmapRenderer::UseCuts);
    for (QAbstractButton *b : buttons->buttons())
        groupLayout->addWidget(b);
    // A mode number without a button gives null here and falls back to outlines only.
    if (QAbstractButton *current = buttons->button(options.mode))
        current->setChecked(true);
    else
        rbRender_NoFill->setChecked(true);
    layout->addWidget(group);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, [this] {
        // Stored before accept, so the record is already up to date when the accepted signal goes
        // out and the caller's exec returns.
        storeOptions();
        accept();
    });
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Writes the resolution and the mode; the colour in the record stays as it was.
void ConvertToBitmapDialog::storeOptions()
{
    options.dpi = sbDpi->value();
    if (rbRender_FillAll->isChecked())
        options.mode = ShapeBitmapRenderer::FillAll;
    else if (rbRender_UseCuts->isChecked())
        options.mode = ShapeBitmapRenderer::UseCuts;
    else
        options.mode = ShapeBitmapRenderer::NoFill;
}
