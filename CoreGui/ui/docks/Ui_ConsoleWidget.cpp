/*
 * Builds the console dock's widget tree in code and fills the form's pointers. setupUi creates the
 * widgets, nests them through an outer and an inner layout, hands the result to the dock, then
 * calls retranslateUi for the texts and connects slots by name. retranslateUi sets nothing but
 * texts, so it can run again after a language change, but it needs setupUi first because it uses
 * the pointers set there.
 */
#include "ui/docks/Ui_ConsoleWidget.h"

#include "core/InterfaceTables.h"
#include "ui/docks/ConsoleLineEdit.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr QSize kDockSize(400, 317);
constexpr int kContainerSpacing = 2;
constexpr int kContainerMargin = 2;
// Older lines are dropped beyond this, so a long session does not grow without bound.
constexpr int kMaximumLines = 2000;
// The view and the command line take the width; the switch keeps its own.
constexpr int kViewColumnStretch = 5;

} // namespace

void Ui_ConsoleWidget::setupUi(QDockWidget *ConsoleWidget)
{
    // A name the caller has already given the dock is kept.
    if (ConsoleWidget->objectName().isEmpty())
        ConsoleWidget->setObjectName(QStringLiteral("ConsoleWidget"));
    ConsoleWidget->resize(kDockSize);

    // Created without a parent; setWidget below gives it to the dock, which then owns the whole
    // tree.
    dockWidgetContents = new QWidget();
    dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
    verticalLayout = new QVBoxLayout(dockWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    container = new QWidget(dockWidgetContents);
    container->setObjectName(QStringLiteral("container"));
    gridLayout = new QGridLayout(container);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(kContainerSpacing);
    gridLayout->setContentsMargins(kContainerMargin, kContainerMargin, kContainerMargin, kContainerMargin);

    teConsole = new QPlainTextEdit(container);
    teConsole->setObjectName(QStringLiteral("teConsole"));
    teConsole->setEnabled(true);
    teConsole->setContextMenuPolicy(Qt::CustomContextMenu);
    teConsole->setUndoRedoEnabled(false);
    teConsole->setReadOnly(true);
    teConsole->setMaximumBlockCount(kMaximumLines);
    teConsole->setCenterOnScroll(false);
    // The view spans three columns; below it the command line takes the first two and the switch
    // the third. Since column 0 alone has a stretch, extra width goes there.
    gridLayout->addWidget(teConsole, 0, 0, 1, 3);

    leConsoleEntry = new ConsoleLineEdit(container);
    leConsoleEntry->setObjectName(QStringLiteral("leConsoleEntry"));
    gridLayout->addWidget(leConsoleEntry, 1, 0, 1, 2);

    cbVerbose = new QCheckBox(container);
    cbVerbose->setObjectName(QStringLiteral("cbVerbose"));
    // The switch stands right of its text, at the dock's edge.
    cbVerbose->setLayoutDirection(Qt::RightToLeft);
    cbVerbose->setStyleSheet(SwitchStyleSheet);
    gridLayout->addWidget(cbVerbose, 1, 2, 1, 1);
    gridLayout->setColumnStretch(0, kViewColumnStretch);

    verticalLayout->addWidget(container);
    ConsoleWidget->setWidget(dockWidgetContents);
    QWidget::setTabOrder(teConsole, leConsoleEntry);
    QWidget::setTabOrder(leConsoleEntry, cbVerbose);

    retranslateUi(ConsoleWidget);
    // Matches on_<objectName>_<signal> slots of the dock against its descendants, so it must
    // follow both the naming of the widgets and setWidget.
    QMetaObject::connectSlotsByName(ConsoleWidget);
}

void Ui_ConsoleWidget::retranslateUi(QDockWidget *ConsoleWidget)
{
    ConsoleWidget->setWindowTitle(tr("Console"));
    leConsoleEntry->setPlaceholderText(tr("(type commands here)"));
    cbVerbose->setToolTip(tr("Show all commands sent to the controller"));
    cbVerbose->setText(tr("Show all"));
}
