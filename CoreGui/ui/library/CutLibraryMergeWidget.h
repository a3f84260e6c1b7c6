#pragma once
// The dialog that merges a second library file into the active library's file: it lists the
// merged result by origin, lets the user choose what happens to conflicting presets and writes
// the result to a file of the user's choice. The library dock creates one per merge.

#include "document/library/CutLibraryMerge.h"

#include <QDialog>
#include <QString>

#include <memory>

class Ui_CutLibraryMergeWidget;

class CutLibraryMergeWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CutLibraryMergeWidget(QWidget *parent = nullptr);
    ~CutLibraryMergeWidget() override;

    void updatePolicy();

    std::unique_ptr<Ui_CutLibraryMergeWidget> ui;
    CutLibraryMerge mergeState;
    // The active library's file until Save; then the written merged file, or empty.
    QString path;
    int policy = CutLibraryMerge::KeepNew;

public slots:
    void DoMerge();

private slots:
    void on_rbKeepNew_clicked();
    void on_rbRenameNew_clicked();
    void on_rbKeepOriginal_clicked();
    void on_rbRenameOriginal_clicked();
    void on_buttonBox_accepted();
};
