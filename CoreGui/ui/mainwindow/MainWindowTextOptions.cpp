// The main window's text options bar: built on tbText, fed by the selection and the text
// tool, and the maker of every new text.
#include "ui/mainwindow/MainWindow.h"

#include "document/shapes/TextShape.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/widgets/QTextOptions.h"

#include <QToolBar>

void MainWindow::createTextOptions()
{
    textOptions = new QTextOptions(ui->tbText);
    textOptions->setObjectName(QStringLiteral("textOptions"));
    textOptions->setEnabled(false);
    ui->tbText->addWidget(textOptions);
    // The bar is wider than a laptop screen leaves beside the numeric fields, and a tool bar
    // cannot fold one widget into its overflow menu: it starts a row of its own, so the window
    // still fits a 1366-pixel screen.
    insertToolBarBreak(ui->tbText);
}

void MainWindow::showTextOptionsFor(const QList<Shape *> &texts)
{
    if (textOptions)
        textOptions->setSelection(texts);
}

void MainWindow::showTextOptionsDefaults()
{
    if (textOptions)
        textOptions->setCurrentShape(nullptr, false);
}

void MainWindow::enableTextOptions()
{
    if (textOptions)
        textOptions->setEnabled(true);
}

void MainWindow::applyTextOptions(const QString &fontName, float height)
{
    if (!textOptions)
        return;
    textOptions->setFontName(fontName);
    textOptions->setTextHeight(height);
    textOptions->refreshControls();
}

TextShape *MainWindow::createTextShape()
{
    return textOptions ? textOptions->createTextShape() : ViewHost::createTextShape();
}

void MainWindow::setCurrentTextShape(TextShape *text, bool existing)
{
    if (!textOptions)
        return;
    textOptions->setCurrentShape(text, existing);
    // The text tool's settings for the next text stay at hand while the tool is current.
    if (!text && currentToolId == ToolCatalogue::kTextId)
        textOptions->setEnabled(true);
}
