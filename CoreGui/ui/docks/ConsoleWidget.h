#pragma once
// The console dock, where the operator talks to a text-based controller: it shows what the
// current driver reports and sends the command line's text as one line. The main window
// creates one at start-up, owns it and feeds it the driver's messages. GUI thread only.

#include <QDockWidget>

#include <memory>

class QPoint;
class Ui_ConsoleWidget;

class ConsoleWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit ConsoleWidget(QWidget *parent = nullptr);
    ~ConsoleWidget() override;

    // A line of the driver's: plain text, or for an error the text itself (never markup) in
    // dark red, lightened as far as it must be to read on a dark console. The view follows new lines while it shows the end; an error line is scrolled
    // into view even when the operator had scrolled away.
    void appendText(const QString &text, bool error);
    // The view, the command line and the switch together.
    void setInputEnabled(bool on);
    void retranslate();
    // The "Show all" switch is on.
    bool showsAllCommands() const;

public slots:
    // Sends the command line to the controller as one line.
    void onCommandEntered();

private slots:
    void on_cbVerbose_stateChanged(int state);
    void on_teConsole_customContextMenuRequested(const QPoint &point);

private:
    // Through the driver's message queue while there is a driver, so the line stands in order
    // with the replies already queued; straight into the view otherwise.
    void report(const QString &text, int level);

    std::unique_ptr<Ui_ConsoleWidget> ui;
};
