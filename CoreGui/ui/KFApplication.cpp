/*
 * Takes argc by reference because QApplication refers to it for its whole life.
 */
#include "ui/KFApplication.h"

KFApplication::KFApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}
