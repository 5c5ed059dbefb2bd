/*
 * Chooses between two tours, builds the bubbles of the chosen one and decides when it may start.
 * The tour's key names its stored setting, which shouldShow reads unless the tour is forced.
 * Schedule keeps three flags: schedule() records a request, allow() opens the gate, and
 * timerFired() uses up the request once the window is idle. The forced flag outlives timerFired()
 * and is cleared by takeForced().
 */
#include "presets/tour/ProductTour.h"

namespace ProductTour
{
juce::String getKey (Kind kind)
{
    return kind == Kind::painting ? "VELMORIA_STUDIO_PAINTING_TOUR_1" : "VELMORIA_STUDIO_LOAD_PHOTO_1";
}

juce::String getSettingName (Kind kind)
{
    // The load-photo tour gives "SxPopupWizardControllerVELMORIA_STUDIO_LOAD_PHOTO_1". Changing
    // either part makes stored answers unreachable, and the tour would count as unseen again.
    return "SxPopupWizardController" + getKey (kind);
}

Kind chooseKind (bool hasWorkingImage, bool panelModeActive)
{
    // An open photo is not enough: with a panel mode active the result is still the load-photo
    // tour.
    return hasWorkingImage && ! panelModeActive ? Kind::painting : Kind::loadPhoto;
}

std::vector<Entry> getEntries (Kind kind)
{
    // Returns before the numbering below, so this single bubble carries its own closing
    // instruction and no "1 / 1".
    if (kind == Kind::loadPhoto)
        return { { "getPhotoButton",
                   "Welcome to Velmoria Studio. Use Get Photo to open an image, or drag a photo into the image area. "
                   "Once a photo is loaded, we'll show you how to start painting."
                   "\n\nClick outside this bubble, then open a photo.",
                   1 } };

    std::vector<Entry> entries {
        { "getPhotoButton", "Use Get Photo to open your own image, or drag a photo into the image area. For now, explore with "
                            "the photo already loaded. Let's make it a painting!", 1 },
        { "randomizeButton", "Start painting here! Randomize Painting creates a complete painting with a new mix of layers and "
                             "settings. Click it again to explore another look. Use Undo to return to the previous result.", 1 },
        { "paintingStyleMenu", "Choose a Painting Style to guide your next painting, from Fine Detail to Rich Impasto. Then "
                               "click Randomize Painting to create that look. Changing this menu alone does not repaint your "
                               "photo.", 1 },
        { "photoStyleMenu", "Photo Style describes your subject. A category is suggested when you load a photo. Change it if "
                            "needed, then click Randomize Painting to use it together with your Painting Style.", 1 },
        { kLayerPanelAnchor, "Layers build your painting. Select a layer to edit it, click its colored dot to hide or show it, "
                             "and drag its handle to change the order. Use + to add another layer.", 0 },
        { kEffectTabsAnchor, "Refine your painting here. The controls under ADJUST belong to the selected layer. Change its "
                             "settings, or use the dice beside ADJUST to randomize just that layer.", 0 },
        { kPresetBarAnchor, "Explore the included painting presets here. Choose a category and click a preset to apply it to "
                            "your photo. Create more looks with Randomize Painting and the Style menus, then save your "
                            "favorites to reuse on other photos.", 1 },
        { "savePhotoButton", "Keep a look you love. Select User Presets below, then open Save Photo and choose Save Preset. Name "
                             "your preset to reuse it later. Choose Save from the same menu to export your finished "
                             "painting.", 1 },
        { "randomizeButton", "Ready to begin! Choose a Painting Style and click Randomize Painting. Explore, refine your layers, "
                             "and save your favorites. Replay this tour anytime with the info button or Help > Product Tips.", 1 },
    };
    // The count is taken from the list itself, so adding or removing a bubble renumbers the rest
    // and moves the closing line to the new last one.
    const int count = (int) entries.size();
    for (int i = 0; i < count; ++i)
    {
        auto& e = entries[(size_t) i];
        e.text = juce::String (i + 1) + " / " + juce::String (count) + "\n\n" + e.text + "\n\n"
               + (i + 1 == count ? "Click outside this bubble to begin." : "Click outside this bubble to continue.");
    }
    return entries;
}

bool shouldShow (const juce::PropertySet& settings, Kind kind, bool forced)
{
    // The stored value means "still to show", so a missing setting shows the tour. Forcing skips
    // the lookup and leaves the setting as it is.
    return forced || settings.getBoolValue (getSettingName (kind), true);
}

bool Schedule::schedule (bool force, bool inHostMode) noexcept
{
    // Leaves before any flag changes, so an earlier request stays as it was.
    if (inHostMode)
        return false;
    // Forcing is sticky: an ordinary request that follows a forced one, before the tour is built,
    // must not cancel it.
    forced = forced || force;
    waiting = true;
    return true;
}

bool Schedule::timerFired (bool rendering, bool busy, bool somethingModal) noexcept
{
    // The request stays pending when something blocks it, so a later tick can try again.
    if (! waiting || ! allowed || rendering || busy || somethingModal)
        return false;
    // Cleared here so that one request starts one tour; further ticks return false until
    // schedule() is called again.
    waiting = false;
    return true;
}
}
