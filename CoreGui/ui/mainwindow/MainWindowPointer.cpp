/*
 * Defines both shared window pointers, null before any dynamic initialiser can run.
 */
#include "ui/mainwindow/MainWindowPointer.h"

QMainWindow *theMainWindow = nullptr;

EditWindow *theEditWindow = nullptr;
