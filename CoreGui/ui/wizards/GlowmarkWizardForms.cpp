#include "ui/wizards/GlowmarkWizardForms.h"

#include <QLabel>
#include <QPixmap>
#include <QWizard>

namespace glowmarkforms {

QLabel *picture(QWidget *parent, const QString &name, const QString &resource)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setMaximumSize(kPictureMaxWidth, kPictureMaxHeight);
    label->setFixedSize(kPictureMaxWidth, kPictureMaxHeight);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(resource));
    return label;
}

QLabel *text(QWidget *parent, const QString &name, const QString &content, int pointSize)
{
    auto *label = new QLabel(content, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    return label;
}

void dress(QWizard *wizard)
{
    wizard->setWizardStyle(QWizard::MacStyle);
    wizard->setPixmap(QWizard::BackgroundPixmap, QPixmap(QString::fromLatin1(kBackground)));
}

} // namespace glowmarkforms
