#pragma once
// The modal browser of one kind of settings backup: the backups newest at the bottom, a
// summary of the selected one, and its path once the user presses Load. What is listed and
// how it is summarised comes from the handler, which the caller owns and keeps alive.

#include <QDialog>
#include <QFileInfoList>
#include <QString>

#include <memory>

class BackupHandler;
class QMenu;
class Ui_BackupBrowser;

class BackupBrowser : public QDialog
{
    Q_OBJECT

public:
    BackupBrowser(BackupHandler *handler, QWidget *parent = nullptr);
    ~BackupBrowser() override;

    // The backup to load after an accepted run; empty when none was selected.
    QString selectedPath() const { return selected; }

    // The widgets, for tests.
    Ui_BackupBrowser &form() { return *ui; }
    QMenu *contextMenu() const { return menu; }

public slots:
    void on_lstBackups_currentRowChanged(int currentRow);
    void on_contextMenu(QPoint pos);
    void on_CopyPath();
    void on_CopyContent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList();
    bool isListedRow(int row) const;

    std::unique_ptr<Ui_BackupBrowser> ui;
    BackupHandler *handler = nullptr;
    QFileInfoList listed;
    QMenu *menu = nullptr;
    QString selected;
};
