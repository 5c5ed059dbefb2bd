/*
 * Builds canvas tools from a LayerToolSpec: createTool draws the button pictures, picks the
 * concrete class by kind, hands it the spec's callback and settings, then applies the steps shared
 * by all kinds. A spec that lacks the callback its kind needs yields a null pointer, so callers
 * have to check the result. When the spec carries a listener, light and placement tools with an
 * options panel also get a reset button there. installCanvasToolFactory registers one shared
 * instance for the whole process.
 */
#include "tools/CanvasToolFactory.h"

#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "tools/SxPanTool.h"
#include "tools/brush/SxBrushLineTool.h"
#include "tools/placement/SxCenterResizePlacementTool.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

namespace
{
    /** The three button images of a tool: a rounded tile with its mark, the down
        image lit. */
    juce::Image toolPicture (LayerToolKind kind, bool shouldErase, bool isDown)
    {
        // The tile has the 50 by 27 size that createTool gives a tool without bounds of its own.
        // The cleared image leaves a transparent one-pixel margin around the rounded rectangle.
        juce::Image image (juce::Image::ARGB, 50, 27, true);
        juce::Graphics g (image);
        g.setColour (isDown ? juce::Colour (79, 195, 212) : juce::Colour (99, 99, 99));
        g.fillRoundedRectangle (1.0f, 1.0f, 48.0f, 25.0f, 4.0f);
        g.setColour (juce::Colours::white);
        switch (kind)
        {
            case LayerToolKind::brushLine:
                g.fillEllipse (18.0f, 6.0f, 14.0f, 14.0f);
                if (shouldErase)
                {
                    // The erasing brush gets a bar in the tile's own colour across its dot: the
                    // dot spans x 18 to 32 and the bar 20 to 30, so it reads as a minus sign. This
                    // colour has to match the tile's fill above.
                    g.setColour (isDown ? juce::Colour (79, 195, 212) : juce::Colour (99, 99, 99));
                    g.fillRect (20.0f, 12.0f, 10.0f, 2.0f);
                }
                break;
            case LayerToolKind::ellipse: g.drawEllipse (13.0f, 7.0f, 24.0f, 13.0f, 2.0f); break;
            case LayerToolKind::light:   g.fillEllipse (19.0f, 5.0f, 12.0f, 12.0f); g.fillRect (22.0f, 18.0f, 6.0f, 4.0f); break;
            case LayerToolKind::pan:
                g.drawArrow ({ 25.0f, 13.0f, 37.0f, 13.0f }, 2.0f, 6.0f, 6.0f);
                g.drawArrow ({ 25.0f, 13.0f, 13.0f, 13.0f }, 2.0f, 6.0f, 6.0f);
                break;
            case LayerToolKind::placement:
            case LayerToolKind::centreResizePlacement:
            {
                const float dashes[] = { 3.0f, 2.0f };
                g.drawDashedLine ({ 15.0f, 6.0f, 35.0f, 6.0f }, dashes, 2, 1.5f);
                g.drawDashedLine ({ 35.0f, 6.0f, 35.0f, 21.0f }, dashes, 2, 1.5f);
                g.drawDashedLine ({ 35.0f, 21.0f, 15.0f, 21.0f }, dashes, 2, 1.5f);
                g.drawDashedLine ({ 15.0f, 21.0f, 15.0f, 6.0f }, dashes, 2, 1.5f);
                for (const auto& corner : { juce::Point<float> (15.0f, 6.0f), juce::Point<float> (35.0f, 6.0f),
                                            juce::Point<float> (15.0f, 21.0f), juce::Point<float> (35.0f, 21.0f) })
                    g.fillEllipse (corner.x - 2.5f, corner.y - 2.5f, 5.0f, 5.0f);
                break;
            }
        }
        return image;
    }
}

void CanvasToolFactory::addResetButton (SxTool& tool, const LayerToolSpec& spec)
{
    auto* panel = tool.getOptionsPanel();
    const bool light = spec.kind == LayerToolKind::light;
    // Other kinds and tools without an options panel are passed over silently, so createTool can
    // call this for any kind.
    if (panel == nullptr || ! (light || spec.kind == LayerToolKind::placement || spec.kind == LayerToolKind::centreResizePlacement))
        return;
    const juce::String id = light ? "resetLightButton" : "resetImageToolButton";
    auto* button = new SxImageButton (id);
    button->setComponentID (id);
    const juce::Image normal = getWidgetImage (light ? "tool_reset" : "icon_Mtab_reset");
    const juce::Image down = getWidgetImage (light ? "tool_reset-hover" : "icon_Mtab_reset_active");
    // The normal picture also serves as the hover picture, so only a press changes the look.
    button->setImages (false, true, false, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {}, 0.0f);
    if (light)
        button->setTooltip ("Resets the light source to the default settings");
    // The listener is passed as a plain pointer and has to stay valid while the button can be
    // clicked.
    button->addListener (spec.resetButtonListener);
    panel->addAndMakeVisible (button);   // the panel deletes its children with the tool
    // Read as left, top, right, bottom, this is a 24 by 24 square whose top edge is at 3 and
    // bottom edge at 27.
    setRelativeBounds (*button, "0, 3, left + 24, top + 24");
}

std::unique_ptr<LayerTool> CanvasToolFactory::createTool (const LayerToolSpec& spec)
{
    const juce::Image normal = toolPicture (spec.kind, spec.shouldErase, false);
    const juce::Image down = toolPicture (spec.kind, spec.shouldErase, true);
    std::unique_ptr<SxTool> tool;
    switch (spec.kind)
    {
        case LayerToolKind::brushLine:
        {
            // Checked before construction, so a brush with nowhere to send its lines is never
            // handed out.
            if (spec.brushCallback == nullptr)
                return nullptr;
            auto brush = std::make_unique<SxBrushLineTool> (spec.name, normal, normal, down, spec.shouldErase);
            brush->lineCallback = spec.brushCallback;
            brush->setBrushSoftness (spec.brushSoftness);
            brush->setBrushSize (spec.brushSize);
            brush->setBrushOpacity (spec.brushOpacity);
            tool = std::move (brush);
            break;
        }
        case LayerToolKind::ellipse:
        {
            if (spec.ellipseCallback == nullptr)
                return nullptr;
            auto ellipse = std::make_unique<SxEllipseTool> (spec.name, normal, normal, down);
            ellipse->callback = spec.ellipseCallback;
            // The non-zero width set here keeps the default size further down from replacing these
            // bounds.
            ellipse->setBounds (115, 0, 50, 27);
            tool = std::move (ellipse);
            break;
        }
        case LayerToolKind::light:
        {
            // Both pointers go straight into the constructor, so both are required.
            if (spec.lightCallback == nullptr || spec.shading == nullptr)
                return nullptr;
            auto light = std::make_unique<SxLightTool> (spec.name, normal, normal, down, spec.lightCallback, spec.shading);
            light->hideHandles = spec.hideLightHandles;
            tool = std::move (light);
            break;
        }
        case LayerToolKind::pan:
            tool = std::make_unique<SxPanTool> (spec.name, normal, normal, down);
            break;
        case LayerToolKind::placement:
        case LayerToolKind::centreResizePlacement:
        {
            if (spec.placementCallback == nullptr)
                return nullptr;
            std::unique_ptr<SxPlacementTool> placement;
            if (spec.kind == LayerToolKind::centreResizePlacement)
            {
                auto centred = std::make_unique<SxCenterResizePlacementTool> (spec.name, normal, normal, down);
                // Set while the pointer still has the derived type; after the move into the
                // SxPlacementTool pointer only the shared members can be reached.
                centred->liveReports = spec.liveReports;
                placement = std::move (centred);
            }
            else
                placement = std::make_unique<SxPlacementTool> (spec.name, normal, normal, down);
            placement->callback = spec.placementCallback;
            placement->emptyClickClearsSelection = spec.emptyClickClearsSelection;
            tool = std::move (placement);
            break;
        }
    }
    // Catches a kind value that no case above handles.
    if (tool == nullptr)
        return nullptr;
    if (tool->getWidth() == 0)
        tool->setSize (50, 27);
    tool->setTooltip (spec.tooltip);
    if (spec.resetButtonListener != nullptr)
        addResetButton (*tool, spec);
    return tool;
}

void installCanvasToolFactory()
{
    // The static is built on the first call and lives until the process ends, so the registered
    // address stays valid; a repeated call registers the same object again.
    static CanvasToolFactory factory;
    setLayerToolFactory (&factory);
}
