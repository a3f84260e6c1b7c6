#pragma once
// The modal "Save Image Preset" dialog: a preset name and one check box per preset field.
// Save stays disabled, with the reason shown, until at least one field is checked and the name
// is neither empty nor a built-in preset's; a name of an existing user preset is allowed, with a
// note that it is replaced. Built, run and destroyed by the Adjust Image dialog.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The members of an image preset, by number; the key names in a preset file are exactly the
// enumerator names (fieldName).
enum ImagePresetField : int {
    ImgMode = 0,
    Negative = 1,
    HalftoneCells = 2,
    HalftoneAngle = 3,
    ImgInterval = 4,
    Contrast = 5,
    EnhanceRadius = 6,
    Brightness = 7,
    EnhanceAmount = 8,
    Gamma = 9,
};

class SaveImagePresetDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFieldCount = 10;

    explicit SaveImagePresetDialog(QWidget *parent = nullptr);

    // The ids of all ten fields, ascending.
    static QList<int> fieldIds();
    // The file key of a field ("ImgMode"...), empty for no field; and back, -1 for no key.
    static QString fieldName(int id);
    static int fieldFromName(const QString &name);

    // Clears the dialog, then shows name (when not empty) and checks the given fields.
    void setup(const QString &name, const QList<int> &fields, const QStringList &builtInNames,
               const QStringList &userNames);

    // Results: the name field's text and the checked field ids, ascending.
    QString presetName() const;
    QList<int> checkedFields() const;

    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *fieldBox(int id) const { return m_fields.value(id); }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *saveButton() const { return m_save; }

private:
    void updateState();

    QLineEdit *m_name = nullptr;
    QList<QCheckBox *> m_fields;
    QLabel *m_message = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_save = nullptr;
    QStringList m_builtInNames;
    QStringList m_userNames;
};
