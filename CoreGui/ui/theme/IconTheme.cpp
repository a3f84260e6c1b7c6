/*
 * Holds the icon recolouring colours in one flat array filled from a table of defaults. The
 * constructor, color and setColor share the index role * kModeCount + mode, so role 5 with mode 1
 * is entry 21. defaultColor reads the constant table and is therefore unaffected by setColor.
 */
#include "ui/theme/IconTheme.h"

namespace {

// Defaults, opaque (fromRgb ignores alpha),, by role and then Normal, Disabled, Active, Selected.
constexpr QRgb kDefaults[IconTheme::kRoleCount][IconTheme::kModeCount] = {
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, // Base
    {0x000000, 0x666666, 0x000000, 0x000000}, // Foreground
    {0x00E1FF, 0x00E1FF, 0x00E1FF, 0x00E1FF}, // Highlight
    {0x00FF00, 0x66AA66, 0x00FF00, 0x00FF00}, // Info
    {0x170000, 0x333388, 0x333388, 0x333388}, // Question
    {0xDB9B11, 0x8B8B61, 0xDB9B11, 0xDB9B11}, // Warning
    {0xFF0000, 0xAA6666, 0xFF0000, 0xFF0000}, // Critical
    {0x00B61D, 0x34B24E, 0x00B61D, 0x00B61D}, // Success
};

// Guards both the table and the flat array. Mode needs its own check: role 0 with mode 4 would
// otherwise land on entry 0 of role 1.
bool inRange(int role, int mode)
{
    return role >= 0 && role < IconTheme::kRoleCount && mode >= 0 && mode < IconTheme::kModeCount;
}

} // namespace

IconTheme::IconTheme()
{
    for (int role = 0; role < kRoleCount; ++role) {
        for (int mode = 0; mode < kModeCount; ++mode)
            m_colors[role * kModeCount + mode] = defaultColor(role, mode);
    }
}

QColor IconTheme::color(int role, int mode) const
{
    return inRange(role, mode) ? m_colors[role * kModeCount + mode] : QColor();
}

void IconTheme::setColor(int role, int mode, const QColor &color)
{
    if (inRange(role, mode))
        m_colors[role * kModeCount + mode] = color;
}

QColor IconTheme::defaultColor(int role, int mode)
{
    return inRange(role, mode) ? QColor::fromRgb(kDefaults[role][mode]) : QColor();
}
