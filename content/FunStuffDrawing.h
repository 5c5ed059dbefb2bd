#pragma once

#include "content/ContentPixels.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The pictures of the placed text and picture items ("fun stuff"): their panel
    buttons and bars, the small on-canvas command buttons, the rotate hint, and two
    items to place (a speech bubble and a star sticker). Every picture has a
    transparent surround (straight alpha). */
namespace FunStuffDrawing
{
    /** The bundle group that holds them. */
    inline constexpr const char* kGroup = "FunStuff";

    /** One picture: its entry name and size in pixels. */
    struct Picture
    {
        const char* name;
        int width, height;
    };

    /** Every picture of the group, in bundle order: first the nineteen panel
        pictures, then the command buttons and bar, then the items. */
    const std::vector<Picture>& pictures();

    /** The named picture at its size; an empty picture for a name not listed. */
    RgbaPixels draw (const juce::String& name, int width, int height);
}
