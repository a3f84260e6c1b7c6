#include "ui/mainwindow/MainWindowPointer.h"

QMainWindow *theMainWindow = nullptr;
