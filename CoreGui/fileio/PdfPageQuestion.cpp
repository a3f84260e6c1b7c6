/*
 * A null installed pointer stands for the static base question, so callers get a usable object
 * whether or not one was installed.
 */
#include "fileio/PdfPageQuestion.h"

namespace {

PdfPageQuestion gBaseQuestion;
PdfPageQuestion *gInstalled = nullptr;

} // namespace

bool PdfPageQuestion::controlHeld()
{
    return false;
}

bool PdfPageQuestion::askPage(int, int *page)
{
    *page = 1;
    return true;
}

PdfPageQuestion &PdfPageQuestion::installed()
{
    return gInstalled ? *gInstalled : gBaseQuestion;
}

void PdfPageQuestion::install(PdfPageQuestion *question)
{
    gInstalled = question;
}
