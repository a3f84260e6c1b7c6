#pragma once
// The current theme's colours of the job preview, by their role names in the theme file.

#include <QColor>

inline constexpr char kPreviewBackground[] = "PreviewBackground";
inline constexpr char kPreviewMove[] = "PreviewMove";
inline constexpr char kPreviewCut[] = "PreviewCut";
inline constexpr char kPreviewBacklash[] = "PreviewBacklash";
inline constexpr char kPreviewBacklashLow[] = "PreviewBacklashLow";
inline constexpr char kPreviewBacklashHigh[] = "PreviewBacklashHigh";
inline constexpr char kPreviewProps[] = "PreviewProps";
inline constexpr char kPreviewPlungeRapid[] = "PreviewPlungeRapid";

// The process-wide backlash display flag: off at start and never stored. The cuts are drawn
// in "PreviewCut" while it is on and in "PreviewBacklash" while it is off.
extern bool previewShowBacklash;

// The workspace colour of the current theme with that role name, its classic value while the
// theme holds none; invalid for an unknown name.
QColor previewColour(const char *role);
// The role the cut lines are drawn in for the current backlash flag.
const char *previewCutRole();
