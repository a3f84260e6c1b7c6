#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"

// The cut settings editor on the layers of the cut-layer list: the galvo or the gantry form,
// positioned on `current`, run modally on the current driver.
bool MainWindow::runCutSettingEditor(const QList<CutSetting *> &layers, int current, bool galvo,
                                     QList<CutSetting> &edited)
{
    if (galvo) {
        CutSettingEditGalvo editor(this);
        editor.setSettings(layers, current, appGlobals.protocol);
        if (editor.exec() != QDialog::Accepted)
            return false;
        edited = editor.editedCopies();
        return true;
    }
    CutSettingEdit editor(this);
    editor.setSettings(layers, current, appGlobals.protocol);
    if (editor.exec() != QDialog::Accepted)
        return false;
    edited = editor.editedCopies();
    return true;
}
