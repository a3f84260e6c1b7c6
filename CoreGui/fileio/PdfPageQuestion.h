#pragma once
// How the PDF import learns which page of a many-page file to read: whether Ctrl is held (take
// the page after the last one chosen) and otherwise the user's answer. The base holds no key
// and answers page 1, so imports without a window (tests, tools) read the first page; the
// start-up code installs the dialog ui/ draws. Installed objects are not owned. GUI thread.

class PdfPageQuestion
{
public:
    virtual ~PdfPageQuestion() = default;

    // Whether Ctrl is held at this moment. The base answers false.
    virtual bool controlHeld();
    // Asks for a page of 1 to pageCount; false when cancelled. The base answers 1.
    virtual bool askPage(int pageCount, int *page);

    // The installed question; the base while none is.
    static PdfPageQuestion &installed();
    // Installs a question (null puts the base back); the owner installs null before it goes.
    static void install(PdfPageQuestion *question);
};
