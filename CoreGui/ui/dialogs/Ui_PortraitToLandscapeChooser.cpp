/*
 * Lays out the orientation choice as a row of three checkable buttons, with a turn picture beside
 * each of the two outer ones. Small helpers create the buttons and pictures, and setupUi() sizes
 * and places them. The object names must be in place before connectSlotsByName() runs at the end,
 * since it finds the dialog's slots through them.
 */
#include "ui/dialogs/Ui_PortraitToLandscapeChooser.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kTurnPictureSize = 50;
constexpr int kSideButtonWidth = 130, kSideButtonHeight = 70;

// The texts' translation context, declared so that lupdate files them under it too.
struct PortraitToLandscapeChooserTexts
{
    Q_DECLARE_TR_FUNCTIONS(PortraitToLandscapeChooser)
};

QPushButton *button(QDialog *dialog, const char *name, const char *text)
{
    auto *b = new QPushButton(PortraitToLandscapeChooserTexts::tr(text), dialog);
    b->setObjectName(QLatin1String(name));
    // A chosen button stays pressed. No button group joins the three, so pressing one does not
    // release the others by itself.
    b->setCheckable(true);
    return b;
}

QLabel *picture(QDialog *dialog, const char *name, const char *resource)
{
    auto *l = new QLabel(dialog);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(kTurnPictureSize, kTurnPictureSize);
    l->setPixmap(QPixmap(QLatin1String(resource)));
    // The pixmap is stretched to the fixed 50 by 50 label, whatever its own size. Without this a
    // larger picture would be cropped.
    l->setScaledContents(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

void Ui_PortraitToLandscapeChooser::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("PortraitToLandscapeChooser"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(PortraitToLandscapeChooserTexts::tr("Choose Orientation"));
    auto *grid = new QGridLayout(dialog);

    label_3 = new QLabel(PortraitToLandscapeChooserTexts::tr("Choose the new orientation for your machine:"), dialog);
    label_3->setObjectName(QStringLiteral("label_3"));
    grid->addWidget(label_3, 0, 0, 1, 4);
    label_spacer = new QLabel(dialog);
    label_spacer->setObjectName(QStringLiteral("label_spacer"));
    grid->addWidget(label_spacer, 1, 0);

    pbOrig = button(dialog, "pbOrig", "Original");
    // Width and height are swapped on purpose: 70 wide by 130 high makes this button upright,
    // while the two turned choices are 130 by 70 and lie flat. It spans rows 1 to 3 so that it can
    // stand beside them.
    pbOrig->setMinimumSize(kSideButtonHeight, kSideButtonWidth);
    grid->addWidget(pbOrig, 1, 2, 3, 1);
    pbCCW = button(dialog, "pbCCW", "Counter-Clockwise 90");
    pbCCW->setMinimumSize(kSideButtonWidth, kSideButtonHeight);
    grid->addWidget(pbCCW, 2, 0);
    lblCCWPicture = picture(dialog, "lblCCWPicture", ":/res/icons/ccw-2-128.png");
    grid->addWidget(lblCCWPicture, 2, 1, Qt::AlignCenter);
    lblCWPicture = picture(dialog, "lblCWPicture", ":/res/icons/cw-2-128.png");
    grid->addWidget(lblCWPicture, 2, 3, Qt::AlignCenter);
    pbCW = button(dialog, "pbCW", "Clockwise 90");
    pbCW->setMinimumSize(kSideButtonWidth, kSideButtonHeight);
    grid->addWidget(pbCW, 2, 4);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                     Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 4, 1, 1, 4);

    QWidget::setTabOrder(pbOrig, pbCCW);
    QWidget::setTabOrder(pbCCW, pbCW);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}
