#pragma once
// The Adjust Image dialog on a bitmap of its own with scratch settings, for the image preset
// tests: scripted message boxes and file dialog, a clock the test sets, and the dialog's two
// modal seams (the save dialog and the preset chooser) answered from members. A test writes
// the user preset file it wants, then calls open().

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/MillisecondClock.h"
#include "document/CutSetting.h"
#include "document/library/CutLibrary.h"
#include "document/shapes/BitmapShape.h"
#include "support/FileBytes.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/image/AdjustImageDialog.h"
#include "ui/image/SaveImagePresetDialog.h"
#include "ui/image/Ui_AdjustImageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

class ScriptedPresetDialog : public AdjustImageDialog
{
public:
    struct SaveRequest
    {
        QString name;
        QList<int> fields;
    };
    struct ChooserRequest
    {
        QString title;
        QStringList names;
        bool exporting = false;
        QStringList checked;
    };

    // The save dialog's answer: the name to type and the fields to leave checked (none given:
    // as proposed). Accepted only when the dialog's Save button allows it; cancelled when unset.
    std::optional<QString> saveName;
    std::optional<QList<int>> saveFields;
    QList<SaveRequest> saveRequests;
    bool chooserAccepts = true;
    QStringList chooserUntick; // names unticked before the chooser is accepted
    QList<ChooserRequest> chooserRequests;

protected:
    bool runSavePresetDialog(SaveImagePresetDialog &dialog) override
    {
        saveRequests.append({dialog.presetName(), dialog.checkedFields()});
        if (!saveName)
            return false;
        dialog.nameEdit()->setText(*saveName);
        if (saveFields) {
            for (int id : SaveImagePresetDialog::fieldIds())
                dialog.fieldBox(id)->setChecked(saveFields->contains(id));
        }
        return dialog.saveButton()->isEnabled();
    }
    bool choosePresets(const QString &title, const QStringList &names, bool exporting, const QStringList &checked,
                       QStringList &chosen) override
    {
        chooserRequests.append({title, names, exporting, checked});
        if (!chooserAccepts)
            return false;
        chosen.clear();
        for (const QString &n : checked) {
            if (!chooserUntick.contains(n))
                chosen.append(n);
        }
        return true;
    }
};

// A clock whose wall time the test sets.
class PresetClock : public MillisecondClock
{
public:
    int64_t seconds = 0;
    int64_t secondsSinceEpoch() const override { return seconds; }
};

class AdjustImagePresetBed
{
public:
    AdjustImagePresetBed()
    {
        layer.mainSubLayer().type = CutType::Image;
        layer.mainSubLayer().interval = 0.1f;
        layer.dpi = 254.0f;
        layer.ditherMode = 3;
        layer.cellsPerInch = 60.0f;
        layer.halftoneAngle = 22.5f;
        QImage pixels(64, 32, QImage::Format_Grayscale8);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
        bitmap.setImage(pixels, false, false, false, nullptr);
        bitmap.halfWidth = 25.0f;
        bitmap.halfHeight = 12.5f;
        bitmap.width = 50.0f;
        bitmap.height = 25.0f;
        bitmap.cutSetting = &layer;
        bitmap.contrast = 0.1f;
        bitmap.brightness = 0.2f;
        bitmap.gamma = 1.25f;
        bitmap.enhanceAmount = 1.5f;
        bitmap.enhanceRadius = 2;
        MessageBoxes::install(&boxes);
    }
    ~AdjustImagePresetBed()
    {
        dialog.reset();
        MessageBoxes::install(nullptr);
        appGlobals.cutLibrary.clear();
    }
    AdjustImagePresetBed(const AdjustImagePresetBed &) = delete;
    AdjustImagePresetBed &operator=(const AdjustImagePresetBed &) = delete;

    // Builds the dialog on the bitmap, reading the preset files as they are now.
    ScriptedPresetDialog &open()
    {
        dialog = std::make_unique<ScriptedPresetDialog>();
        dialog->setClock(&clock);
        dialog->SetBitmap(&bitmap);
        return *dialog;
    }
    Ui_AdjustImageDialog &ui() { return *dialog->form(); }
    QComboBox *list() { return dialog->form()->cmbPreset; }

    // Picks the list entry of that text as the user does; false when there is none.
    bool pick(const QString &text)
    {
        const int index = list()->findText(text);
        if (index < 0)
            return false;
        list()->setCurrentIndex(index);
        dialog->on_cmbPreset_activated(index);
        return true;
    }
    QStringList texts()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out.append(list()->itemText(i));
        return out;
    }

    static QString userFile() { return imagePresetsFilePath(); }
    static bool writeUserFile(const QByteArray &bytes) { return writeBytes(userFile(), bytes); }
    static QJsonObject userObject() { return QJsonDocument::fromJson(readBytes(userFile())).object(); }

    ScratchHome home;
    ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    PresetClock clock;
    CutSetting layer;
    BitmapShape bitmap;
    std::unique_ptr<ScriptedPresetDialog> dialog;
};

} // namespace testsupport
