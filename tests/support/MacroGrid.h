/*
 * Finds the panel's grid layout by object name and reads its items back for tests, as text or as a
 * list of buttons. Both readers use the result of macroGrid unchecked, so the panel must already
 * hold a layout of that name.
 */
#pragma once
// What the macro panel's grid shows, row by row: "A1 A2 A3 / A4", its placeholder as
// "(placeholder)", and its buttons in grid order.

#include "ui/docks/MacroWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QStringList>

namespace testsupport {

inline QGridLayout *macroGrid(MacroWidget &panel)
{
    return panel.findChild<QGridLayout *>(QStringLiteral("macroGrid"));
}

inline QString macroGridText(MacroWidget &panel)
{
    QGridLayout *grid = macroGrid(panel);
    // Sorted keys put the text in row and column order whatever the order of insertion. Empty
    // cells leave no gap: buttons in columns 0 and 2 read "A1 A3".
    QMap<int, QMap<int, QString>> cells;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QWidget *w = grid->itemAt(i)->widget();
        if (auto *label = qobject_cast<QLabel *>(w))
            cells[row][column] = label->objectName() == QLatin1String("lblPlaceholder") ? QStringLiteral("(placeholder)")
                                                                                      : label->text();
        else if (auto *button = qobject_cast<QPushButton *>(w))
            cells[row][column] = button->text();
    }
    QStringList rows;
    for (const QMap<int, QString> &row : std::as_const(cells))
        rows << QStringList(row.values()).join(QLatin1Char(' '));
    return rows.join(QStringLiteral(" / "));
}

// Follows the layout's item index, whereas macroGridText sorts by cell.
inline QList<QPushButton *> macroButtons(MacroWidget &panel)
{
    QList<QPushButton *> out;
    QGridLayout *grid = macroGrid(panel);
    for (int i = 0; i < grid->count(); ++i)
        if (auto *button = qobject_cast<QPushButton *>(grid->itemAt(i)->widget()))
            out.append(button);
    return out;
}

} // namespace testsupport
