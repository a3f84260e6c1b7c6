#pragma once

#include "ui/Startup.h"

// The start-up steps of the program's own parts: the start-up theme, the profile check with
// its chooser, and the offer to bring a release build's preferences into a pre-release build.
class ProgramStartupHooks : public StartupHooks
{
public:
    void applyStartupTheme(ColorScheme systemScheme) override;
    bool themeApplied() const override;
    bool themeIsDark() const override;
    bool runProfileSelection() override;
    void offerPreferencesTransfer() override;

protected:
    // The chooser in launch mode; true when another profile was started. Tests answer it.
    virtual bool runChooser();

private:
    bool applied = false;
    bool dark = false;
};
