#pragma once

#include <QDialog>
#include <QMap>
#include <QVariantMap>

class FlowLayout;
class ProfileLauncher;
class QAction;
class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// The profiles as large icon buttons. In manager mode profiles are added, edited, duplicated,
// deleted and started; in launch mode (at start-up) the operator only picks the one to start.
// One modal run per dialog.
class ProfileManager : public QDialog
{
    Q_OBJECT

public:
    // launcher: how a chosen profile is started; null for the program itself.
    ProfileManager(QWidget *parent, bool launchMode, ProfileLauncher *launcher = nullptr);
    ~ProfileManager() override;

    // A profile was started from the dialog.
    bool launched() const { return launchedProfile; }

    // The form, by object name.
    QLabel *lblGreeting = nullptr;
    QFrame *frameEdit = nullptr;
    QLabel *lblProfile = nullptr;
    QLineEdit *txtProfileName = nullptr;
    QPushButton *pbSaveProfile = nullptr;
    QPushButton *pbCancelProfile = nullptr;
    QLabel *label = nullptr;
    QListWidget *lstIcons = nullptr;
    QCheckBox *chkShowAtStart = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // The profile buttons in layout order, the "Add" button apart.
    QList<QToolButton *> profileButtons() const { return buttons; }
    QToolButton *addButton() const { return addProfileButton; }
    QString editingId() const { return editing; }

public slots:
    void btnProfileTriggered(QAction *action);
    void btnAddTriggered(QAction *action);
    void SaveCurrent();
    void on_pbSaveProfile_clicked();
    void on_pbCancelProfile_clicked();
    void on_txtProfileName_textChanged(const QString &text);
    void ProfileDelete(bool checked = false);
    void ProfileDuplicate(bool checked = false);
    void ProfileEdit(bool checked = false);
    void on_buttonBox_accepted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupForm();
    void retranslateForm();
    void reloadProfiles();
    void loadIcons();
    void showEditor(bool visible, const QString &name, const QString &icon);
    void saveShowAtStart();
    // The profile of the button whose menu sent the current action; empty when none.
    QString menuProfileId() const;

    bool launchMode;
    ProfileLauncher *launcher;
    bool launchedProfile = false;
    FlowLayout *flow = nullptr;
    QList<QToolButton *> buttons;
    QToolButton *addProfileButton = nullptr;
    QMap<QAction *, QString> actionProfiles;
    QMap<QString, QListWidgetItem *> iconItems;
    QListWidgetItem *firstIcon = nullptr;
    QVariantMap profiles;
    QString editing;
};

// Runs the dialog modally, with the main window as parent while it exists; true when a profile
// was started from it.
bool showProfileManager(bool launchMode);
