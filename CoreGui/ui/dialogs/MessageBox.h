#pragma once
// The program's modal message boxes: three kinds of box that show one of the program's own
// 64-pixel pictures instead of the toolkit's icons, and the wrappers that fix the picture.
// Each box lives for its call only; the call returns when the user has answered. With no
// parent given, a box belongs to the main window while it exists (theMainWindow) and to no
// window before and after. GUI thread only.

#include <QString>

class QPixmap;
class QWidget;

enum class MessageIcon : int { Information, Question, Warning, Critical, Success };

// Loads the five pictures from the compiled-in resources and marks them loaded; they are kept
// until the process ends. The wrappers call it once, on their first box with a picture.
void loadMessageIcons();
// Whether loadMessageIcons has run.
bool messageIconsLoaded();
// How often the picture files were read in this process; once at most through the wrappers.
int messageIconFileLoads();
// The picture of icon, loading the five first when they are not loaded yet.
const QPixmap &messageIcon(MessageIcon icon);

// With askYesNo: buttons "&Yes" and "&No" (also the keys Y and N), Yes the default when
// defaultYes, Escape answers No; true for Yes. Without: one OK button, true once closed.
bool showIconMessage(const QString &title, const QString &text, const QPixmap &icon,
                     bool askYesNo = false, bool defaultYes = true, QWidget *parent = nullptr);
// Buttons "&Ok" (also the key O) and one labelled secondText, OK the default when defaultOk;
// true for OK and for Escape, false for the second button. At least 400 pixels wide.
bool showOkOrChoiceMessage(const QString &title, const QString &text, const QString &secondText,
                           const QPixmap &icon, bool defaultOk = true, QWidget *parent = nullptr);
// Three buttons with the given texts in the accept, destructive and reject roles. The default
// button: defaultChoice 0 the first, 1 the third, 2 the second, none for any other value.
// Returns 0, 1 or 2 by button; Escape and any other way of closing answer 2. At least 500
// pixels wide.
int showThreeChoiceMessage(const QString &title, const QString &text, const QString &first,
                           const QString &second, const QString &third, int defaultChoice,
                           const QPixmap &icon, QWidget *parent = nullptr);

bool showInfoMessage(const QString &title, const QString &text, bool askYesNo = false,
                     bool defaultYes = true, QWidget *parent = nullptr);
bool showQuestionMessage(const QString &title, const QString &text, bool askYesNo = false,
                         bool defaultYes = true, QWidget *parent = nullptr);
bool showWarningMessage(const QString &title, const QString &text, bool askYesNo = false,
                        bool defaultYes = true, QWidget *parent = nullptr);
bool showCriticalMessage(const QString &title, const QString &text, bool askYesNo = false,
                         bool defaultYes = true, QWidget *parent = nullptr);
bool showSuccessMessage(const QString &title, const QString &text, bool askYesNo = false,
                        bool defaultYes = true, QWidget *parent = nullptr);
// No picture at all: the pictures are not loaded for it.
bool showPlainMessage(const QString &title, const QString &text, bool askYesNo = false,
                      bool defaultYes = true, QWidget *parent = nullptr);

int showQuestionThreeChoice(const QString &title, const QString &text, const QString &first,
                            const QString &second, const QString &third, int defaultChoice,
                            QWidget *parent = nullptr);
int showWarningThreeChoice(const QString &title, const QString &text, const QString &first,
                           const QString &second, const QString &third, int defaultChoice,
                           QWidget *parent = nullptr);
int showCriticalThreeChoice(const QString &title, const QString &text, const QString &first,
                            const QString &second, const QString &third, int defaultChoice,
                            QWidget *parent = nullptr);
// The warning three-choice box whose Escape and title-bar close answer -1 (no button).
int showWarningThreeChoiceOrClose(const QString &title, const QString &text, const QString &first,
                                  const QString &second, const QString &third, int defaultChoice,
                                  QWidget *parent = nullptr);

bool showWarningOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                           bool defaultOk = true, QWidget *parent = nullptr);
bool showCriticalOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                            bool defaultOk = true, QWidget *parent = nullptr);
