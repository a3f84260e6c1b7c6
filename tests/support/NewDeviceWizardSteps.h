#pragma once
// Steps through the new-device wizard the way an operator does: pick an entry of a page's list
// by its user data, type into a field, press Next, Back or Finish. Shared by the wizard's
// offscreen and X server tests.

#include "ui/wizards/NewDeviceWizard.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <vector>

namespace testsupport {

// Records every page the wizard enters, in order.
struct PageTrail
{
    explicit PageTrail(NewDeviceWizard &wizard)
    {
        QObject::connect(&wizard, &QWizard::currentIdChanged, &wizard,
                         [this](int id) { pages.push_back(id); });
    }
    std::vector<int> pages;
};

inline QListWidgetItem *itemWithData(QListWidget *list, const QVariant &data)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole) == data)
            return list->item(row);
    }
    return nullptr;
}

// Clicks the entry as the operator would; false when the list has no such entry.
inline bool clickEntry(QListWidget *list, const QVariant &data)
{
    QListWidgetItem *item = itemWithData(list, data);
    if (!item)
        return false;
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    return item->isSelected();
}

inline bool clickRow(QListWidget *list, int row)
{
    if (row < 0 || row >= list->count())
        return false;
    return clickEntry(list, list->item(row)->data(Qt::UserRole));
}

// Clicks a radio button or check box on its indicator, where the toolkit takes the click
// whatever the width the layout gives the button.
inline void clickIndicator(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement element = qobject_cast<QRadioButton *>(button)
                                           ? QStyle::SE_RadioButtonIndicator
                                           : QStyle::SE_CheckBoxIndicator;
    const QRect indicator = button->style()->subElementRect(element, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

inline bool nextEnabled(NewDeviceWizard &wizard)
{
    return wizard.button(QWizard::NextButton)->isEnabled();
}

inline void pressNext(NewDeviceWizard &wizard)
{
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
}

inline void pressBack(NewDeviceWizard &wizard)
{
    QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton);
}

inline void pressFinish(NewDeviceWizard &wizard)
{
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
}

// Gives the field the focus and replaces its text by typing. Return would also press the
// wizard's default button, so a test leaves the field with Tab (leaveWithTab).
inline void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

inline void leaveWithTab(QWidget *field)
{
    QTest::keyClick(field, Qt::Key_Tab);
}

inline void typeNumber(QDoubleSpinBox *box, double value)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

} // namespace testsupport
