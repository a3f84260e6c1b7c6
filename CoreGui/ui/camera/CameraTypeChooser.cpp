/*
 * Asks where the camera is mounted, using two captioned pictures, and closes on the first click.
 * The constructor lays out the grid and wires the buttons by object name; each click slot stores
 * its answer in mountKind and then accepts, so the opener can read mountKind once the dialog has
 * closed.
 */
#include "ui/camera/CameraTypeChooser.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kWidth = 544;
constexpr int kHeight = 358;
constexpr int kPictureSize = 192;

QPushButton *pictureButton(QDialog *dialog, const char *name, const char *resource)
{
    auto *b = new QPushButton(dialog);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QLatin1String(resource)));
    b->setIconSize(QSize(kPictureSize, kPictureSize));
    return b;
}

QLabel *caption(QDialog *dialog, const char *name, const QString &text)
{
    auto *l = new QLabel(text, dialog);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

} // namespace

CameraTypeChooser::CameraTypeChooser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CameraTypeChooser"));
    resize(kWidth, kHeight);
    setWindowTitle(tr("Choose your camera mounting position"));
    auto *grid = new QGridLayout(this);

    label = caption(this, "label", tr("Click the button that best matches how your camera is mounted:"));
    // Overrides the top alignment that caption() sets, so the question is centred in its row.
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 0, 0, 1, 2);
    pbOverhead = pictureButton(this, "pbOverhead", ":/res/graphics/Cam-OverheadMount.png");
    grid->addWidget(pbOverhead, 1, 0);
    pbHeadMounted = pictureButton(this, "pbHeadMounted", ":/res/graphics/Cam-HeadMount.png");
    grid->addWidget(pbHeadMounted, 1, 1);
    label_2 = caption(this, "label_2", tr("Camera is over the work area,\nin a fixed position."));
    grid->addWidget(label_2, 2, 0);
    label_3 = caption(this, "label_3",
                      tr("Camera is mounted to the laser head,\nand moves with the laser.\n\n(this option is still in beta)"));
    grid->addWidget(label_3, 2, 1);
    QWidget::setTabOrder(pbOverhead, pbHeadMounted);

    // Pairs on_pbOverhead_clicked with the child named pbOverhead, and likewise for the other
    // button, so it has to follow their creation and naming. Renaming only one side leaves that
    // button without effect.
    QMetaObject::connectSlotsByName(this);
}

void CameraTypeChooser::on_pbOverhead_clicked()
{
    // Stored before accept(), which ends the modal run.
    mountKind = kOverhead;
    accept();
}

void CameraTypeChooser::on_pbHeadMounted_clicked()
{
    mountKind = kHeadMounted;
    accept();
}
