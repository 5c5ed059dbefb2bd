#pragma once

#include <optional>
#include <string>

/** The desktop theme a settings service serves on the display that $DISPLAY names
    (the "Net/ThemeName" string of the XSETTINGS selection's owner, read as a
    desktop's programs read it). Nothing when the display can't be opened, nobody
    owns the selection or the owner serves no theme. */
std::optional<std::string> desktopThemeOnDisplay();
