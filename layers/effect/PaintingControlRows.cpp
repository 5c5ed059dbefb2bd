/*
 * Turns the settings in effect.look into control rows and appends them to a tab page, handing each
 * addRow the effect the row belongs to. Small builders return one row as a value, so a caller can
 * still change it, as addClipToMask does with the mask holder, before it is added. The larger ones
 * add several rows at once, and their order of calls is the order on the page. Nothing is stored
 * here beyond the reference to the effect, so pages and panel are looked up afresh on every call.
 */
#include "layers/effect/PaintingControlRows.h"

#include "layers/effect/ClipToMaskCheckbox.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/LayerTool.h"

namespace
{
    const juce::Colour maskButtonColours[4] { juce::Colour (69, 69, 69), juce::Colour (129, 129, 129),
                                              juce::Colour (79, 195, 212), juce::Colour (59, 59, 59) };
}

LayerTabPage* PaintingControlRows::firstPage() const
{
    return effect.tabPages.empty() ? nullptr : effect.tabPages.front().get();
}

// Callers need to test the result before they pass it on, since the row builders take the page by
// reference.
LayerTabPage* PaintingControlRows::beginAdjustPage() const
{
    auto* page = firstPage();
    if (page != nullptr)
        page->setTitle ("Adjust");
    return page;
}

// The pages are searched first, then the panel, then the tools, and the first match wins, so an ID
// used in two of these places gives the earlier one.
juce::Component* PaintingControlRows::findControl (const juce::String& id) const
{
    for (auto& page : effect.tabPages)
        if (auto* c = page->findControl (id))
            return c;
    // findChildWithID looks at direct children only, so a control nested deeper in the panel is
    // not found by this step.
    if (effect.panel != nullptr)
        if (auto* c = effect.panel->findChildWithID (id))
            return c;
    // The tools' option strips: a row of controls inside each options panel.
    for (LayerTool* tool : effect.getTools())
        if (auto* options = tool->getOptionsPanel())
            for (auto* row : options->getChildren())
                if (auto* c = row->findChildWithID (id))
                    return c;
    return nullptr;
}

// The titles must stand in the order of the strokeFillStyle values (0 full, 1 brush, 2 selective
// mask), and there must be three to match the three strings after them.
LayerControlRow PaintingControlRows::fillStyleRow (const juce::StringArray& titles) const
{
    return LayerControlRow::single (LayerControlSpec::segments ("strokeFillStyleSegment", "Fill Style", effect.look.strokeFillStyle,
                                                                titles, { "", "", "" }));
}

LayerControlRow PaintingControlRows::selectiveMaskRow (int height)
{
    auto button = LayerControlSpec::button ("selectiveMaskButton", "Selective Mask", {}, maskButtonColours[0],
                                            maskButtonColours[1], maskButtonColours[2], maskButtonColours[3]);
    // The bounds read left, top, right, bottom, which centres a button of 150 by 30: in a parent
    // 350 wide it spans 100 to 250, and 5 to 35 down.
    return LayerControlRow::holder ("maskHolder", height, { button.at ("(parent.width - 150) / 2, 5, left + 150, top + 30") });
}

// Expects a row from selectiveMaskRow, because the check box is placed below that button's fixed
// position.
void PaintingControlRows::addClipToMask (LayerControlRow& holder) const
{
    const bool shown = ! effect.traits().compactMaskBar;
    // Replaces whatever height the row was made with. The button ends at 35 and the check box at
    // 39 + 32 = 71, so 40 and 76 both leave 5 pixels below the last control.
    holder.holderHeight = shown ? 76 : 40;
    if (! shown)
        return;

    auto box = LayerControlSpec::checkBox ("conformToMaskCheckbox", "Clip to Mask", effect.look.conformToMask,
                                           "Clip painted strokes to the Selective Mask boundary. Turn off to let whole "
                                           "strokes extend beyond it.");
    // Both pictures have to be set before the box is copied into the row by the push_back below.
    box.checkedImage = makeClipToMaskCheckboxImage (true);
    box.uncheckedImage = makeClipToMaskCheckboxImage (false);
    holder.controls.push_back (box.at ("(parent.width - 150) / 2, 39, left + 150, top + 32"));
}

void PaintingControlRows::addStrokeOpeningRows (LayerTabPage& page) const
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    page.addRow (fillStyleRow ({ "Full", "Brush", "Selective Mask" }), effect);

    // The 66 does not last: addClipToMask sets the height to 76 or 40 before the row reaches the
    // page.
    auto holder = selectiveMaskRow (66);
    addClipToMask (holder);
    page.addRow (holder, effect);

    page.addRow (Row::pair (Spec::slider ("brushSizeSlider", "Stroke Size", effect.look.mBrushSize,
                                          "Move left for small detailed strokes and right for large thick strokes"),
                            Spec::slider ("brushThicknessSlider", "Stroke Volume", effect.look.brushThickness,
                                          "Adjusts the overall thickness of the strokes")), effect);
}

// Ends with the colour and bristle rows, so a page that calls this must not add those again, or
// their control IDs would appear twice.
void PaintingControlRows::addBrushLookRows (LayerTabPage& page) const
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    page.addRow (Row::single (Spec::imageList ("brushStyleImageList", "Brush Style", effect.look.brushStyle, "Thumbnail_BrushStrokes",
                                               "Brush Style", "Click to view brush library")), effect);
    page.addRow (Row::holder ("canvasStrengthHolder", 48,
                              { Spec::slider ("canvasStrengthSlider", "Canvas Strength", effect.look.canvasDepth,
                                              "Adjust the amount of canvas seen in the paint")
                                    .at ("0, 0, parent.width, top + 40") }), effect);
    addColourAndBristleRows (page);
}

// Kept apart from addBrushLookRows so that a page can have these four sliders without the brush
// chooser and the canvas row.
void PaintingControlRows::addColourAndBristleRows (LayerTabPage& page) const
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    page.addRow (Row::pair (Spec::slider ("colorEnhanceSlider", "Color Enhance", effect.look.saturation,
                                          "Increase to make the painting bright and colorful"),
                            Spec::slider ("colorVariationSlider", "Color Variation", effect.look.strokeColorShift,
                                          "Add variance to the colors of the strokes")), effect);
    page.addRow (Row::pair (Spec::slider ("bristleStrengthSlider", "Bristle Strength", effect.look.bristleStrength,
                                          "Increase the amount of bristle texture seen on the edges of the brush strokes"),
                            Spec::slider ("bristleDepthSlider", "Bristle Depth", effect.look.bristleDepth,
                                          "Increase to see more stroke thickness through-out the painting")), effect);
}

void PaintingControlRows::addArtisticFinishRow (LayerTabPage& page) const
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    // The two controls share the width by fixed distances from the right edge. In a parent 300
    // wide the slider spans 0 to 238 and the picture 244 to 294, a gap of 6. The picture ends at 2
    // + 50 = 52, which is the whole holder height, so a taller picture needs a taller holder.
    page.addRow (Row::holder ("artisticFinishHolder", 52,
                              { Spec::slider ("artisticFinishStrengthSlider", "Artistic Finish", effect.look.overlayStrength,
                                              "Adds mottled light and color to the painting")
                                    .at ("0, 4, left + parent.width - 62, top + 40"),
                                Spec::pictureChooser ("artisticFinishImageList", effect.look.overlayTextureFileName,
                                                      "Thumbnail_Artistic_Overlay", "Artistic Finish", "Change Finish")
                                    .at ("parent.width - 56, 2, left + 50, top + 50") }), effect);
}
