/*
 * Shows one machine picture three times, unturned and turned a quarter each way, and keeps the
 * picked turn in `rotation`. The mirror flags and `rotation` have to be set before the dialog is
 * shown, because showEvent draws the pictures and checks a button from them. Clicks then go
 * through choose(), which keeps the buttons and `rotation` in step.
 */
#include "ui/dialogs/PortraitToLandscapeChooser.h"

#include "ui/dialogs/Ui_PortraitToLandscapeChooser.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTransform>

namespace {

const QString kPortraitPicture = QStringLiteral(":/res/graphics/PortraitOrientation.png");
constexpr qreal kQuarterTurn = 90.0;

// Moves the button's text into its tool tip so that only the picture shows.
void showPicture(QPushButton *button, const QImage &image)
{
    // On a second show the text is already empty; the test keeps the tool tip from the first show.
    if (!button->text().isEmpty())
        button->setToolTip(button->text());
    button->setText(QString());
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(image.size());
}

} // namespace

PortraitToLandscapeChooser::PortraitToLandscapeChooser(QWidget *parent)
    : QDialog(parent), form(new Ui_PortraitToLandscapeChooser)
{
    form->setupUi(this);
}

PortraitToLandscapeChooser::~PortraitToLandscapeChooser()
{
    delete form;
}

void PortraitToLandscapeChooser::showEvent(QShowEvent *event)
{
    // The mirroring comes before the turns, since the two do not commute: mirroring in x and then
    // turning equals turning first and mirroring in y.
    const QImage portrait = QImage(kPortraitPicture).mirrored(mirrorX, mirrorY);
    showPicture(form->pbOrig, portrait);
    showPicture(form->pbCW, portrait.transformed(QTransform().rotate(kQuarterTurn)));
    showPicture(form->pbCCW, portrait.transformed(QTransform().rotate(-kQuarterTurn)));
    // Another value, 2 for instance, shows as the original, while `rotation` keeps it until a
    // click.
    const int shown = rotation == kClockwise || rotation == kCounterClockwise ? rotation
                                                                                : kOriginal;
    form->pbOrig->setChecked(shown == kOriginal);
    form->pbCW->setChecked(shown == kClockwise);
    form->pbCCW->setChecked(shown == kCounterClockwise);
    QDialog::showEvent(event);
}

void PortraitToLandscapeChooser::choose(int choice)
{
    // setChecked() does not emit clicked, so the click slots are not entered again.
    form->pbOrig->setChecked(choice == kOriginal);
    form->pbCW->setChecked(choice == kClockwise);
    form->pbCCW->setChecked(choice == kCounterClockwise);
    rotation = choice;
}

// A click on the checked button would uncheck it; it stays the choice instead.
void PortraitToLandscapeChooser::on_pbOrig_clicked(bool checked)
{
    if (checked)
        choose(kOriginal);
    else
        form->pbOrig->setChecked(true);
}

void PortraitToLandscapeChooser::on_pbCW_clicked(bool checked)
{
    if (checked)
        choose(kClockwise);
    else
        form->pbCW->setChecked(true);
}

void PortraitToLandscapeChooser::on_pbCCW_clicked(bool checked)
{
    if (checked)
        choose(kCounterClockwise);
    else
        form->pbCCW->setChecked(true);
}

void PortraitToLandscapeChooser::on_buttonBox_accepted() {}
