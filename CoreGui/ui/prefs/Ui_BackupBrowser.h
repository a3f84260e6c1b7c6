#pragma once
// The widget tree of the backups browser: a list of backups beside a details pane, over a
// button box. Built into the dialog it is given, which owns every widget.

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QSizePolicy>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

class Ui_BackupBrowser
{
public:
    static constexpr int kInitialWidth = 753;
    static constexpr int kInitialHeight = 700;
    static constexpr int kPaneMinimumWidth = 300;

    QVBoxLayout *verticalLayout = nullptr;
    QSplitter *splitter = nullptr;
    QListWidget *lstBackups = nullptr;
    QTextBrowser *txtBackupDetails = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog)
    {
        dialog->setObjectName(QStringLiteral("BackupBrowser"));
        dialog->resize(kInitialWidth, kInitialHeight);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        splitter = new QSplitter(Qt::Horizontal, dialog);
        splitter->setObjectName(QStringLiteral("splitter"));
        splitter->setChildrenCollapsible(false);

        lstBackups = new QListWidget(splitter);
        lstBackups->setObjectName(QStringLiteral("lstBackups"));
        lstBackups->setMinimumWidth(kPaneMinimumWidth);
        lstBackups->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        splitter->addWidget(lstBackups);

        txtBackupDetails = new QTextBrowser(splitter);
        txtBackupDetails->setObjectName(QStringLiteral("txtBackupDetails"));
        txtBackupDetails->setMinimumWidth(kPaneMinimumWidth);
        txtBackupDetails->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
        splitter->addWidget(txtBackupDetails);
        verticalLayout->addWidget(splitter);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        verticalLayout->addWidget(buttonBox);

        retranslateUi(dialog);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }

    void retranslateUi(QDialog *dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("BackupBrowser", "Load Preferences Backup"));
    }
};
