#pragma once
// The colours the icon engine recolours the raster icons with: one per icon role and icon
// mode (QIcon::Mode numbers). A value held by each theme record; it starts at the defaults a
// theme file may leave out.

#include <QColor>

#include <array>

class IconTheme
{
public:
    static constexpr int kRoleCount = 8;
    static constexpr int kModeCount = 4;
    // Theme file member names, by role and by mode.
    static constexpr const char *RoleNames[kRoleCount] = {
        "Base", "Foreground", "Highlight", "Info", "Question", "Warning", "Critical", "Success",
    };
    static constexpr const char *ModeNames[kModeCount] = {
        "Normal", "Disabled", "Active", "Selected",
    };

    IconTheme(); // every colour at its default

    // An invalid colour for a role or mode out of range.
    QColor color(int role, int mode) const;
    void setColor(int role, int mode, const QColor &color); // out of range: ignored
    static QColor defaultColor(int role, int mode);

private:
    std::array<QColor, kRoleCount * kModeCount> m_colors;
};
