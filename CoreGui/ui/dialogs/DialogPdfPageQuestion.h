#pragma once
// The PDF import's page question as the program shows it: Ctrl read from the keyboard at that
// moment, the page asked in a NumericEntryDialog over the main window. The start-up owns one
// and installs it (PdfPageQuestion::install) while the application object exists. GUI thread.

#include "fileio/PdfPageQuestion.h"

class DialogPdfPageQuestion : public PdfPageQuestion
{
public:
    bool controlHeld() override;
    bool askPage(int pageCount, int *page) override;
};
