/*
 * Builds a label and a spin box inside a given frame and sets their translated texts. setupUi must
 * run first, since the pointers are null until then; the widgets become children of the frame,
 * which deletes them.
 */
#pragma once
// The form of QNumEdit: a label and its spin box side by side.

#include "ui/widgets/KFSpinBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

class Ui_QNumEdit
{
public:
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *lblName = nullptr;
    KFSpinBox *sbValue = nullptr;

    void setupUi(QFrame *frame)
    {
        if (frame->objectName().isEmpty())
            frame->setObjectName(QStringLiteral("QNumEdit"));
        horizontalLayout = new QHBoxLayout(frame);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        lblName = new QLabel(frame);
        lblName->setObjectName(QStringLiteral("lblName"));
        horizontalLayout->addWidget(lblName);
        sbValue = new KFSpinBox(frame);
        sbValue->setObjectName(QStringLiteral("sbValue"));
        sbValue->setDecimals(kDecimals);
        sbValue->setRange(0.0, kMaximum);
        horizontalLayout->addWidget(sbValue);
        // Comes last because it writes to lblName, which must exist by then.
        retranslateUi(frame);
    }

    void retranslateUi(QFrame *frame)
    {
        frame->setWindowTitle(QCoreApplication::translate("QNumEdit", "Frame"));
        // Running the translation again puts "Name" back, so a caller with its own label text must
        // set it afterwards.
        lblName->setText(QCoreApplication::translate("QNumEdit", "Name"));
    }

private:
    static constexpr int kDecimals = 3;
    static constexpr double kMaximum = 99.0;
};
