#pragma once
// The viewer of support data a user pasted: decodes it into a key/value tree, copies entries or
// the whole JSON, and starts a second instance on the preferences it holds. Run modally by the
// main window and destroyed after; it owns its tree model. GUI thread only.

#include <QDialog>
#include <QJsonDocument>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <memory>

class QJsonModel;
class QShortcut;
class QShowEvent;
class Ui_HelpData;

class HelpData : public QDialog
{
    Q_OBJECT

public:
    explicit HelpData(QWidget *parent = nullptr);
    ~HelpData() override;

    // The text of the text field decoded: compressed support data, or plain JSON in Base64.
    QJsonDocument decodedDocument() const;
    Ui_HelpData *form() const { return ui.get(); }
    QJsonModel *treeModel() const { return model.get(); }

    // The folders of second instances are made from this, in the system's temporary folder.
    static constexpr char kFolderTemplate[] = "Kerfora-support-XXXXXX";

public slots:
    void on_pbLoad_clicked();
    void on_pbExportJson_clicked();
    void on_pbLaunchWithPrefs_clicked();
    void onCopy();
    void on_treeView_doubleClicked(QModelIndex index);
    void ApplyFromClipboard();

protected:
    void showEvent(QShowEvent *event) override;
    // Starts program detached with arguments; tests record the request instead.
    virtual bool startInstance(const QString &program, const QStringList &arguments);

private:
    std::unique_ptr<Ui_HelpData> ui;
    std::unique_ptr<QJsonModel> model;
    QShortcut *copyShortcut = nullptr; // a child
    bool firstShow = true;
};

// The JSON bytes of pasted support data: plain JSON in Base64 as it is, anything else as
// decodeSupportData reads it; empty for anything malformed.
QByteArray decodePastedSupportData(const QString &text);
