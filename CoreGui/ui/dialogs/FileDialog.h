#pragma once
// Every open and save dialog of the program. By default the dialog is shown by the separate
// file-dialog program "filepicker" next to the executable, which keeps the platform's dialog
// and whatever it loads out of this process; it is started with the path of a request file and
// answers in that file and with its exit code. Qt's own dialog is shown instead when the
// preferences ask for it, when the program is missing, or when the exchange fails. GUI thread
// only.

#include <QString>
#include <QStringList>

class QWidget;

// Shows a dialog of the given mode (MessageBoxes::FileDialogMode: 0 open one file, 1 open
// several, 2 save) and answers the chosen paths, empty when cancelled. filters holds at least
// one entry such as "Images (*.png *.jpg)"; *filterIndex is the 0-based filter to preselect and
// comes back as the one the user chose (unchanged when cancelled; null: filter 0, not
// reported). folder is the starting folder, fileName the proposed name and suffix the default
// extension without a dot. The first path of a save dialog comes back completed with an
// extension.
QStringList runFileDialog(QWidget *parent, const QString &caption, const QStringList &filters,
                          int *filterIndex, const QString &folder, int mode,
                          const QString &fileName, const QString &suffix);

// Where runFileDialog looks for the file-dialog program: "filepicker" (".exe" on Windows) in
// the executable's folder, or the path set by setFileDialogProgram.
QString fileDialogProgram();
// Points runFileDialog at another file-dialog program; an empty path restores the default.
void setFileDialogProgram(const QString &path);

// The save-name completion runFileDialog applies to the first chosen path of a save dialog.
QString completeSaveName(const QString &path, const QStringList &filters, int filterIndex,
                         const QString &suffix);
