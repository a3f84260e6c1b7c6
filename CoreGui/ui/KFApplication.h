#pragma once
// The program's application object: a QApplication built once by the start-up, on the
// thread that entered the process. Style and names are set by the start-up around it.

#include <QApplication>

class KFApplication : public QApplication
{
public:
    KFApplication(int &argc, char **argv);
};
