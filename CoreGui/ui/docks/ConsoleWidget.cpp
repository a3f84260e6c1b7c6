#include "ui/docks/ConsoleWidget.h"

#include "core/AppGlobals.h"
#include "laser/CommandTextCheck.h"
#include "laser/Protocol.h"
#include "ui/docks/ConsoleLineEdit.h"
#include "ui/docks/Ui_ConsoleWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/theme/ColourContrast.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// Error lines: dark red, #8B0000.
constexpr QRgb kErrorRed = 0xff8b0000;

// Why the line cannot go out as one command, or an empty text when it can.
QString refusal(const QString &line, bool grbl)
{
    const CommandTextRefusal why = commandLineRefusal(line, grbl);
    const QString character = codePointName(why.character);
    switch (why.reason) {
    case CommandTextRefusal::Reason::None:
        break;
    case CommandTextRefusal::Reason::ControlCharacter:
        return ConsoleWidget::tr("Not sent: the command holds the control character %1.").arg(character);
    case CommandTextRefusal::Reason::OutsideLatin1:
        return ConsoleWidget::tr("Not sent: the controller cannot take the character %1.").arg(character);
    case CommandTextRefusal::Reason::GrblRealtime:
        return ConsoleWidget::tr("Not sent: the controller would take the character %1 as a command of its own.")
            .arg(character);
    }
    return QString();
}

} // namespace

ConsoleWidget::ConsoleWidget(QWidget *parent) : QDockWidget(parent), ui(std::make_unique<Ui_ConsoleWidget>())
{
    ui->setupUi(this);
    connect(ui->leConsoleEntry, &QLineEdit::returnPressed, this, &ConsoleWidget::onCommandEntered);
}

ConsoleWidget::~ConsoleWidget() = default;

void ConsoleWidget::appendText(const QString &text, bool error)
{
    QPlainTextEdit *view = ui->teConsole;
    QScrollBar *bar = view->verticalScrollBar();
    if (error) {
        // Dark red where it reads on the console's background; on a dark theme's a lighter red.
        const QColor ink = ColourContrast::readableOn(QColor(kErrorRed), view->palette().color(QPalette::Base));
        view->appendHtml(
            QStringLiteral("<p style=\"color:%1\">%2</p>").arg(ink.name(), text.toHtmlEscaped()));
        // A halt or an alarm is what the operator must see, wherever the view was scrolled to.
        bar->setValue(bar->maximum());
        return;
    }
    // Added with formats of its own at the end: appendPlainText would take the colour of the
    // line the view's cursor stands in, which is an error line once the operator clicks one.
    const bool followingTheEnd = bar->value() == bar->maximum();
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    if (!view->document()->isEmpty())
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    end.insertText(text, QTextCharFormat());
    if (followingTheEnd)
        bar->setValue(bar->maximum());
}

void ConsoleWidget::setInputEnabled(bool on)
{
    ui->container->setEnabled(on);
}

void ConsoleWidget::retranslate()
{
    ui->retranslateUi(this);
}

bool ConsoleWidget::showsAllCommands() const
{
    return ui->cbVerbose->isChecked();
}

void ConsoleWidget::report(const QString &text, int level)
{
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->messageCallback)
        protocol->messageCallback->ProtocolMessage(text, level);
    else
        appendText(text, level > 0);
}

void ConsoleWidget::onCommandEntered()
{
    ConsoleLineEdit *line = ui->leConsoleEntry;
    const QString text = line->text();
    Protocol *protocol = appGlobals.protocol;

    const QString why = refusal(text, protocol && protocol->IsGrbl());
    if (!why.isEmpty()) {
        // The text stays for the operator to mend.
        report(why, ProtocolMsgCallback::kLevelError);
        return;
    }
    report(text, ProtocolMsgCallback::kLevelInfo);
    if (!protocol)
        return;
    const QByteArray bytes = text.toLatin1() + '\n';
    if (!protocol->SendCommand(bytes, false)) {
        // Kept, so it can be sent again once the controller listens.
        report(tr("The controller did not take the command."), ProtocolMsgCallback::kLevelError);
        return;
    }
    line->clear();
}

void ConsoleWidget::on_cbVerbose_stateChanged(int state)
{
    if (auto *window = qobject_cast<MainWindow *>(theMainWindow))
        window->setConsoleVerbose(state != Qt::Unchecked);
}

void ConsoleWidget::on_teConsole_customContextMenuRequested(const QPoint &point)
{
    Q_UNUSED(point);
    QPlainTextEdit *view = ui->teConsole;
    auto *menu = new QMenu(this);
    QAction *copy = menu->addAction(tr("Copy"));
    copy->setEnabled(view->textCursor().hasSelection());
    QAction *selectAll = menu->addAction(tr("Select All"));
    QAction *clear = menu->addAction(tr("Clear Console"));
    QAction *chosen = menu->exec(QCursor::pos());
    if (chosen == copy)
        view->copy();
    else if (chosen == selectAll)
        view->selectAll();
    else if (chosen == clear)
        view->clear();
    menu->deleteLater();
}
