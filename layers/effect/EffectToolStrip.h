#pragma once

#include <juce_core/juce_core.h>

class LayerTool;
class VelmoriaEffect;
namespace juce { class Slider; }

/** The canvas tools of a painting effect's tool strip as its controls drive them:
    the brush tools take the shared manual-brush values, the tools' option sliders
    show a value, and the ellipse tool's Add Detail and Delete Detail buttons add and
    delete focus ellipses. The tools themselves belong to the layer; the effect keeps
    pointers to them while its controls show. Held by the effect; message thread. */
class EffectToolStrip
{
public:
    /** The effect whose tools these are (not owned; outlives this). */
    explicit EffectToolStrip (VelmoriaEffect& effect) noexcept : effect (effect) {}

    /** Gives the effect the tool strip's brush tools (not owned; null forgets them). */
    void setBrushTools (LayerTool* brushOn, LayerTool* brushOff) noexcept;
    /** Gives both brush tools the shared size and their opacities. */
    void updateBrushTools();
    /** Every slider of the tools' option strips with the ID shows the value. */
    void showOnToolSliders (const juce::String& id, double value);
    /** The first slider of the tools' option strips with the ID, or null. */
    juce::Slider* findToolSlider (const juce::String& id) const;
    /** "addEllipseTool" and "removeEllipseTool": adds a focus ellipse in the middle of
        the picture or deletes the selected one; false for any other ID. */
    bool handleEllipseButton (const juce::String& id);

private:
    VelmoriaEffect& effect;

    EffectToolStrip (const EffectToolStrip&) = delete;
    EffectToolStrip& operator= (const EffectToolStrip&) = delete;
};
