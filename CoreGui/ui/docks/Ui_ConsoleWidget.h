#pragma once
// The console dock's form: the reply view, the command line and the "Show all" switch in one
// container, so the three can be switched off together. ConsoleWidget owns it; the widgets
// belong to the dock.

#include <QCoreApplication>

class ConsoleLineEdit;
class QCheckBox;
class QDockWidget;
class QGridLayout;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

class Ui_ConsoleWidget
{
    // The texts are the dock's own, translated in its context.
    Q_DECLARE_TR_FUNCTIONS(ConsoleWidget)

public:
    QWidget *dockWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *container = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPlainTextEdit *teConsole = nullptr;
    ConsoleLineEdit *leConsoleEntry = nullptr;
    QCheckBox *cbVerbose = nullptr;

    void setupUi(QDockWidget *ConsoleWidget);
    void retranslateUi(QDockWidget *ConsoleWidget);
};
