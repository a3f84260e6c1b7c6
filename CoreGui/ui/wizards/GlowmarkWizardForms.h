#pragma once
// The pieces the Glowmark wizards' forms are built of: a page's picture and its text labels.

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;
class QWizard;

namespace glowmarkforms {

constexpr int kPictureMaxWidth = 745;
constexpr int kPictureMaxHeight = 365;
constexpr char kBackground[] = ":/res/glowmark/veskan_bulb_blur.png";

// A picture label: fixed size policy, at most 745 x 365, the picture scaled to the label.
QLabel *picture(QWidget *parent, const QString &name, const QString &resource);
// A word-wrapped text label in pointSize points (0: the default size).
QLabel *text(QWidget *parent, const QString &name, const QString &content, int pointSize);
// The wizard's Mac style and background picture.
void dress(QWizard *wizard);

} // namespace glowmarkforms
