// The stylized colour layer's "Adjust" page: described as rows that the widget
// toolkit builds; which rows show follows the fill style and the colour mode.

#include "finishing/stylize/StylizedColorEffect.h"

#include "finishing/FinishingControls.h"
#include "finishing/stylize/PaletteQuantization.h"

#include "core/store/ColorHistoryAddon.h"

namespace
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
}

namespace
{
    // Tells this page's polling timer apart from timers of the base class, whose callbacks
    // timerCallback() passes on.
    constexpr int maskStatusTimer = 7101;
    using S = StylizedColorSettings;
}

// Builds the page row by row, then starts the status timer and lets updateControls() fill in
// texts, enabled states and row visibility. That last call has to follow the rows, because it
// looks the controls up by their ids.
void StylizedColorEffect::createControls()
{
    auto* page = FinishingControls::openAdjustPage (*this);
    if (page == nullptr)
        return;

    auto& s = settings;

    page->addRow (Row::single (Spec::segments ("fillStyleSegment", "Fill Style", s.fillStyle, { "Full", "Selective Mask" }))
                      .withOffsetBefore (-4).withSpaceAfter (6), *this);
    page->addRow (Row::holder ("maskHolder", 76,
                               { FinishingControls::accentButton ("selectiveMaskButton", "Selective Mask")
                                     .at ("(parent.width - 150) / 2, 5, left + 150, top + 30"),
                                 Spec::checkBox ("stylizedInvert", "Invert mask", s.invertSubject)
                                     .at ("(parent.width - 150) / 2, 42, left + 150, top + 28") }), *this);
    page->addRow (Row::single (Spec::caption ("stylizedMaskStatus", "Effect applies to the full image").withHeight (34)), *this);
    page->addRow (Row::single (Spec::slider ("stylizedColors", "Colors", s.colorCount,
                                             "Group similar source colors into 8-65 shared colors.", 8.0, 65.0, 1.0)), *this);
    page->addRow (Row::single (Spec::slider ("strengthControl", "Strength", s.strength,
                                             "Blend the flat colors with the original photo.")), *this);
    // The ids are not in list order: each is the stored colour mode plus one, and 8 stands for the
    // custom palette. Artistic Palette is listed seventh but has id 3, so choosing it stores mode
    // 2. Renumbering the ids would change what chooseColorModeItem() stores.
    page->addRow (Row::single (Spec::comboBox ("stylizedColorMode", "Color Mode", colorModeItemId,
                                               { "Original", "Saturated Original", "Expressive Original", "Color Wash",
                                                 "Source Variation", "Enhanced Source Variation", "Artistic Palette",
                                                 "Custom Color Palette" },
                                               { 1, 4, 5, 6, 2, 7, 3, 8 }, 0, 300,
                                               "Original keeps source colors; Saturated Original triples saturation; "
                                               "Expressive Original enriches colors with deeper contrast and warm/cool tones. "
                                               "Color Wash combines strong color with lifted shadows. Source Variation "
                                               "shuffles source colors. Enhanced Source Variation shuffles source colors "
                                               "enhanced with the Expressive Original treatment. Artistic Palette uses the "
                                               "editable palette. Custom Color Palette maps source pixels directly to the "
                                               "editable palette.")), *this);
    page->addRow (Row::single (Spec::checkBox ("stylizedKeepPalette", "Keep this palette when randomizing", s.keepPalette)), *this);
    // The picker works on the shared colour history, not on the settings, so the history has to
    // hold this layer's palette before the picker is created.
    syncPaletteHistory();
    page->addRow (Row::single (Spec::colourHistoryPicker ("stylizedPalette", "Palette Color", currentPaletteColour,
                                                          getSharedColorHistory(),
                                                          "Randomize the palette colors and count (Custom: 5-20; Artistic: "
                                                          "5-12), unless Keep Palette is enabled")), *this);
    auto vary = FinishingControls::accentButton ("v4Vary", "Randomize Colors");
    vary.height = 28;
    page->addRow (Row::holder ("v4VaryHolder", 28, { vary.at ("(parent.width - 230) / 2, 0, left + 230, top + 28") })
                      .withOffsetBefore (10), *this);
    page->addRow (Row::single (Spec::caption ("stylizedVariation", {}).withHeight (22)), *this);

    page->finishLayout();
    // stylize() changes the status text without touching the controls, so the caption is polled
    // every 150 ms.
    startTimer (maskStatusTimer, 150);
    updateControls();
}

void StylizedColorEffect::updateControls()
{
    const auto& s = settings;
    // Inverse of chooseColorModeItem(): mode 4 shows item 5, while a custom palette shows item 8
    // whatever the stored mode is. It is set ahead of the base update, which refreshes the page.
    colorModeItemId = s.customPalette ? 8 : s.colorMode + 1;
    auto* page = FinishingControls::firstPage (*this);
    if (page != nullptr && page->findControl ("stylizedPalette") != nullptr)
        syncPaletteHistory();   // the picker reloads its chips with the page below
    Layer::updateControls();

    // The constructor gets here through resetToDefaults() before a page exists, so a missing page
    // or control is a normal case.
    if (page == nullptr || page->findControl ("stylizedColors") == nullptr)
        return;

    // A custom palette is stored with the artistic mode as well, so this is true for both; the
    // places that must tell them apart also test customPalette.
    const bool artistic = s.colorMode == S::artisticPalette;
    const bool varies = ! s.customPalette && (s.colorMode == S::sourceVariation || artistic
                                              || s.colorMode == S::enhancedSourceVariation);
    // Both palette modes take their colours from the palette entries, so the number of shared
    // source colours cannot be set there.
    page->setControlEnabled ("stylizedColors", ! artistic);
    page->setControlText ("v4Vary", artistic && ! s.customPalette ? "Randomize Color Assignments" : "Randomize Colors");
    page->setControlEnabled ("stylizedInvert", s.hasSubjectMask);
    page->setControlText ("stylizedVariation", s.customPalette ? (s.keepPalette ? "Palette locked" : "Randomize creates a new palette")
                                                               : "Variation " + juce::String (s.variationSeed));

    page->clearPendingVisibility();
    page->setRowShown ("maskHolder", s.fillStyle == 1);
    page->setRowShown ("stylizedKeepPalette", artistic);
    page->setRowShown ("stylizedPalette", artistic);
    page->setRowShown ("v4VaryHolder", varies);
    page->setRowShown ("stylizedVariation", varies);
    page->layoutRows (true);
    updateMaskStatus();
}

// Copies the layer's palette into the shared history that the picker shows;
// takePaletteFromColorHistory() is the way back.
void StylizedColorEffect::syncPaletteHistory()
{
    auto colours = settings.palette;
    // Short palettes are filled up with 0, whose alpha is 0, and the way back skips such entries
    // as empty slots. A palette longer than the limit keeps its length here.
    colours.resize ((size_t) juce::jmax ((int) colours.size(), kMaxPaletteEntries), 0u);
    getSharedColorHistory().setColours (colours);
}

void StylizedColorEffect::updateMaskStatus()
{
    if (auto* page = FinishingControls::firstPage (*this))
        page->setControlText ("stylizedMaskStatus", getMaskStatusText());
}

// Refreshes the mask caption on each tick. Once the page is gone the timer stops itself, and
// createControls() starts it again for the next page.
void StylizedColorEffect::timerCallback (int timerID)
{
    if (timerID != maskStatusTimer)
    {
        Layer::timerCallback (timerID);
        return;
    }
    if (FinishingControls::firstPage (*this) == nullptr)
        stopTimer (timerID);
    else
        updateMaskStatus();
}
