#include "ui/prefs/ProfileManager.h"

#include "core/MessageBoxes.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/Profiles.h"
#include "ui/widgets/FlowLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString greetingHtml(const QString &text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-size:14pt;\">%1</span></p></body></html>")
        .arg(text);
}

QIcon profileIcon(const QString &name)
{
    return QIcon(QStringLiteral(":/res/icons/%1.svg").arg(name));
}

} // namespace

ProfileManager::ProfileManager(QWidget *parent, bool launchMode, ProfileLauncher *launcher)
    : QDialog(parent), launchMode(launchMode), launcher(launcher)
{
    setupForm();
    flow = new FlowLayout(-1, -1, -1);
    auto *main = static_cast<QVBoxLayout *>(layout());
    main->insertLayout(main->indexOf(frameEdit), flow, 2);
    reloadProfiles();
    loadIcons();
    frameEdit->hide();
    txtProfileName->clear();
    pbSaveProfile->setEnabled(false);
    if (firstIcon)
        lstIcons->setCurrentItem(firstIcon);
    editing.clear();
}

ProfileManager::~ProfileManager() = default;

void ProfileManager::setupForm()
{
    setObjectName(QStringLiteral("ProfileManager"));
    setMinimumWidth(720);
    setWindowIcon(QIcon(QStringLiteral(":/res/icons/ProfileManager.png")));
    auto *main = new QVBoxLayout(this);

    lblGreeting = new QLabel(this);
    lblGreeting->setObjectName(QStringLiteral("lblGreeting"));
    lblGreeting->setMinimumHeight(100);
    lblGreeting->setAlignment(Qt::AlignCenter);
    lblGreeting->setWordWrap(true);
    main->addWidget(lblGreeting);

    frameEdit = new QFrame(this);
    frameEdit->setObjectName(QStringLiteral("frameEdit"));
    QSizePolicy framePolicy = frameEdit->sizePolicy();
    framePolicy.setVerticalStretch(1);
    frameEdit->setSizePolicy(framePolicy);
    auto *frameLayout = new QVBoxLayout(frameEdit);
    auto *top = new QHBoxLayout;
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lblProfile = new QLabel(frameEdit);
    lblProfile->setObjectName(QStringLiteral("lblProfile"));
    top->addWidget(lblProfile);
    txtProfileName = new QLineEdit(frameEdit);
    txtProfileName->setObjectName(QStringLiteral("txtProfileName"));
    QSizePolicy namePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    namePolicy.setHorizontalStretch(1);
    txtProfileName->setSizePolicy(namePolicy);
    top->addWidget(txtProfileName);
    pbSaveProfile = new QPushButton(frameEdit);
    pbSaveProfile->setObjectName(QStringLiteral("pbSaveProfile"));
    top->addWidget(pbSaveProfile);
    pbCancelProfile = new QPushButton(frameEdit);
    pbCancelProfile->setObjectName(QStringLiteral("pbCancelProfile"));
    top->addWidget(pbCancelProfile);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    frameLayout->addLayout(top);
    label = new QLabel(frameEdit);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(label);
    lstIcons = new QListWidget(frameEdit);
    lstIcons->setObjectName(QStringLiteral("lstIcons"));
    lstIcons->setViewMode(QListView::IconMode);
    lstIcons->setIconSize(QSize(96, 96));
    lstIcons->setMinimumHeight(128);
    frameLayout->addWidget(lstIcons);
    main->addWidget(frameEdit);

    chkShowAtStart = new QCheckBox(this);
    chkShowAtStart->setObjectName(QStringLiteral("chkShowAtStart"));
    main->addWidget(chkShowAtStart);
    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    main->addWidget(buttonBox);

    retranslateForm();
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

void ProfileManager::retranslateForm()
{
    setWindowTitle(tr("Profile Manager"));
    lblGreeting->setText(tr("<html><head/><body><p><span style=\" font-size:14pt;\">You can separate similar "
                            "device types using profiles. Choose from one of the existing profiles below or "
                            "add a new profile.</span></p></body></html>"));
    lblProfile->setText(tr("Profile Name"));
    pbSaveProfile->setText(tr("Save"));
    pbCancelProfile->setText(tr("Cancel"));
    label->setText(tr("Choose a profile icon below:"));
    chkShowAtStart->setText(tr("Show Profile Chooser at Startup"));
}

void ProfileManager::showEvent(QShowEvent *event)
{
    if (launchMode) {
        chkShowAtStart->hide();
        buttonBox->hide();
    }
    resize(qMin(sizeHint().width(), 500), 320);
    QDialog::showEvent(event);
}

void ProfileManager::loadIcons()
{
    iconItems.clear();
    firstIcon = nullptr;
    const QStringList names =
        QDir(QStringLiteral(":/res/icons/")).entryList({QStringLiteral("profile_*.svg")}, QDir::Files);
    for (const QString &file : names) {
        if (file.endsWith(QLatin1String("profile_logo.svg")))
            continue;
        const QString name = file.chopped(4);
        auto *item = new QListWidgetItem(profileIcon(name), QString(), lstIcons);
        item->setData(Qt::UserRole, name);
        iconItems.insert(name, item);
        if (!firstIcon)
            firstIcon = item;
    }
    lstIcons->setMinimumHeight(128);
}

void ProfileManager::reloadProfiles()
{
    for (QToolButton *button : std::as_const(buttons)) {
        flow->removeWidget(button);
        delete button;
    }
    buttons.clear();
    actionProfiles.clear();
    if (addProfileButton)
        flow->removeWidget(addProfileButton);

    profiles.clear();
    QString error;
    if (!loadProfileList(profiles, error)) {
        qDebug().noquote() << "Error loading profiles:" << error;
        profiles.clear();
    }

    QString greeting;
    if (launchMode)
        greeting = tr("Please choose the profile to launch.");
    else if (!profiles.isEmpty())
        greeting = tr("You can separate similar device types using profiles.<br/>Choose from one of the "
                      "existing profiles below or add a new profile.");
    else
        greeting = tr("You can separate similar device types using profiles.<br/>Click the button below to "
                      "add your first profile.");
    lblGreeting->setText(greetingHtml(greeting));

    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        const QString &key = it.key();
        if (key == QLatin1String(kProfileShowAtStart))
            continue;
        const bool isDefault = key == QLatin1String(kProfileDefault);
        const QVariantMap entry = it.value().toMap();
        const QString name = isDefault ? tr("Default") : entry.value(QStringLiteral("name")).toString();
        const QString icon = isDefault ? QStringLiteral("profile_logo") : entry.value(QStringLiteral("icon")).toString();

        auto *button = new QToolButton(this);
        auto *action = new QAction(profileIcon(icon), name, button);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(128, 128));
        if (!launchMode && !isDefault) {
            auto *menu = new QMenu(button);
            connect(menu->addAction(tr("Delete")), &QAction::triggered, this, &ProfileManager::ProfileDelete);
            connect(menu->addAction(tr("Duplicate")), &QAction::triggered, this, &ProfileManager::ProfileDuplicate);
            connect(menu->addAction(tr("Edit")), &QAction::triggered, this, &ProfileManager::ProfileEdit);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        actionProfiles.insert(action, key);
        connect(button, &QToolButton::triggered, this, &ProfileManager::btnProfileTriggered);
        flow->addWidget(button);
        buttons.append(button);
    }

    if (!addProfileButton) {
        addProfileButton = new QToolButton(this);
        addProfileButton->setDefaultAction(
            new QAction(QIcon(QStringLiteral(":/res/icons/plus-5-128.png")), tr("Add"), addProfileButton));
        addProfileButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        addProfileButton->setIconSize(QSize(128, 128));
        connect(addProfileButton, &QToolButton::triggered, this, &ProfileManager::btnAddTriggered);
    }
    if (!launchMode) {
        flow->addWidget(addProfileButton);
        addProfileButton->show();
    } else {
        addProfileButton->hide();
    }
    chkShowAtStart->setChecked(profiles.value(QLatin1String(kProfileShowAtStart)).toBool());
}

void ProfileManager::showEditor(bool visible, const QString &name, const QString &icon)
{
    frameEdit->setVisible(visible);
    txtProfileName->setText(name);
    pbSaveProfile->setEnabled(!name.isEmpty());
    QListWidgetItem *item = iconItems.value(icon, firstIcon);
    if (item)
        lstIcons->setCurrentItem(item);
    if (!visible)
        editing.clear();
}

void ProfileManager::btnAddTriggered(QAction *)
{
    showEditor(true, QString(), QString());
}

QString ProfileManager::menuProfileId() const
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return QString();
    for (QToolButton *button : buttons) {
        if (button->menu() && button->menu()->actions().contains(const_cast<QAction *>(action)))
            return actionProfiles.value(button->defaultAction());
    }
    return QString();
}

void ProfileManager::ProfileEdit(bool)
{
    const QString id = menuProfileId();
    if (id.isEmpty() || !profiles.contains(id))
        return;
    editing = id;
    const QVariantMap entry = profiles.value(id).toMap();
    showEditor(true, entry.value(QStringLiteral("name")).toString(), entry.value(QStringLiteral("icon")).toString());
}

void ProfileManager::ProfileDuplicate(bool)
{
    const QString id = menuProfileId();
    if (id.isEmpty())
        return;
    QString newId;
    QString error;
    if (!duplicateProfile(id, profiles, newId, error)) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Duplicate Profile Failed"), tr("Unable to duplicate the selected profile: %1").arg(error));
        return;
    }
    if (!profiles.contains(newId))
        return;
    const QVariantMap source = profiles.value(id).toMap();
    reloadProfiles();
    editing = newId;
    showEditor(true, source.value(QStringLiteral("name")).toString() + tr(" (Duplicate)"),
               source.value(QStringLiteral("icon")).toString());
}

void ProfileManager::ProfileDelete(bool)
{
    const QString id = menuProfileId();
    if (id.isEmpty() || !profiles.contains(id))
        return;
    const QString name = profiles.value(id).toMap().value(QStringLiteral("name")).toString();
    if (!MessageBoxes::installed().showWarningMessage(
            tr("Delete Profile"), tr("Are you sure you want to delete profile \"%1\"?").arg(name), true, true))
        return;
    QString error;
    if (deleteProfileFolder(id, profiles, error) && saveProfileList(profiles, error)) {
        reloadProfiles();
        return;
    }
    MessageBoxes::installed().showCriticalMessage(tr("Delete Profile Failed"),
                                                  tr("Unable to delete the selected profile: %1").arg(error));
}

void ProfileManager::SaveCurrent()
{
    QString name = txtProfileName->text();
    if (name.isEmpty())
        name = tr("Profile");
    const QListWidgetItem *item = lstIcons->currentItem();
    const QString icon = item ? item->data(Qt::UserRole).toString() : QString();
    const QString id = editing.isEmpty() ? newProfileId() : editing;

    QVariantMap entry;
    if (id == editing && profiles.contains(id))
        entry = profiles.value(id).toMap();
    entry.insert(QStringLiteral("name"), name);
    entry.insert(QStringLiteral("icon"), icon);
    profiles.insert(id, entry);
    QString error;
    if (!saveProfileList(profiles, error))
        qDebug().noquote() << "Error saving profiles:" << error;
}

void ProfileManager::on_pbSaveProfile_clicked()
{
    SaveCurrent();
    showEditor(false, QString(), QString());
    reloadProfiles();
}

void ProfileManager::on_pbCancelProfile_clicked()
{
    saveShowAtStart();
    showEditor(false, QString(), QString());
    reloadProfiles();
}

void ProfileManager::on_txtProfileName_textChanged(const QString &text)
{
    pbSaveProfile->setEnabled(!text.isEmpty());
}

void ProfileManager::saveShowAtStart()
{
    const bool checked = chkShowAtStart->isChecked();
    if (checked == profiles.value(QLatin1String(kProfileShowAtStart)).toBool())
        return;
    profiles.insert(QLatin1String(kProfileShowAtStart), checked);
    QString error;
    if (!saveProfileList(profiles, error))
        qDebug().noquote() << "Error saving profiles:" << error;
}

void ProfileManager::on_buttonBox_accepted()
{
    saveShowAtStart();
}

void ProfileManager::closeEvent(QCloseEvent *event)
{
    saveShowAtStart();
    event->accept();
}

void ProfileManager::btnProfileTriggered(QAction *action)
{
    if (!actionProfiles.contains(action))
        return;
    QString id = actionProfiles.value(action);
    if (id == QLatin1String(kProfileDefault))
        id.clear();
    ProfileLauncher program;
    ProfileLauncher &start = launcher ? *launcher : program;
    if (launchMode) {
        // The default profile goes on in this process; another one is started with this
        // process's arguments (a file to open) and this one ends.
        launchedProfile = !id.isEmpty();
        if (launchedProfile)
            launchProfile(id, true, start);
    } else {
        launchedProfile = true;
        launchProfile(id, false, start);
    }
    accept();
}

bool showProfileManager(bool launchMode)
{
    ProfileManager dialog(theMainWindow, launchMode);
    dialog.exec();
    return dialog.launched();
}
