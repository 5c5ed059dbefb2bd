#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The toolkit's own colour selector: a colour-space square (saturation across,
    brightness down), a vertical hue strip, optional red, green, blue and alpha
    sliders, an optional preview of the current colour and optional swatches.

    It tells its change listeners of a colour change once per gesture: when the
    mouse is released over the square or the strip, or a slider drag ends; a change
    from code is told only when it is forced. With changeOnEveryUpdate set every
    change of the colour is told. Change messages are asynchronous.

    With the colour space the layout is fixed: the square at (35, 0, 153, 158), the
    hue strip 40 wide at the right edge, the preview a strip left of the square and
    the sliders at the bottom. The sliders read and show plain decimal values
    (0 to 255). Message thread only. */
class SxColourSelectorBase : public juce::Component,
                             public juce::ChangeBroadcaster,
                             public juce::Slider::Listener
{
public:
    /** The option bits given to the constructor. */
    enum ColourSelectorOptions
    {
        showAlphaChannel = 1,   ///< the alpha slider, and colours keep their alpha
        showColourAtTop  = 2,   ///< the preview of the current colour
        showSliders      = 4,   ///< the red, green, blue (and alpha) sliders
        showColourspace  = 8    ///< the colour-space square and the hue strip
    };

    /** flags: the option bits; edgeGap: the margin of the layout; gapAroundColourSpace:
        the edge inside the square and the strip (half a marker's side). */
    SxColourSelectorBase (int flags = (showAlphaChannel | showColourAtTop | showSliders | showColourspace),
                          int edgeGap = 4, int gapAroundColourSpace = 7);

    /** Delivers a pending change message at once, then deletes the children. */
    ~SxColourSelectorBase() override;

    /** The colour; its alpha is 255 unless the alpha channel is shown. */
    juce::Colour getCurrentColour() const;

    /** Stores a colour that differs from the stored one (the comparison uses c as
        given; alpha is forced to 255 unless shown) and updates the controls; a
        change message goes out when forced or when changeOnEveryUpdate is set. */
    void setCurrentColour (juce::Colour c, bool forceNotification = false);

    /** Sets the hue (clamped to 0 .. 1); the colour follows, alpha kept. */
    void setHue (float newHue, bool forceNotification = false);

    /** Sets saturation and brightness (each clamped to 0 .. 1); the colour follows. */
    void setSV (float newSaturation, float newBrightness, bool forceNotification = false);

    /** Places the markers, reloads the sliders and the preview; sends a change
        message when forced or when changeOnEveryUpdate is set. */
    void updateControls (bool forceNotification);

    //==============================================================================
    /** Swatches shown under the sliders; none here. */
    virtual int getNumSwatches() const                      { return 0; }
    /** The colour of a swatch; opaque black here. */
    virtual juce::Colour getSwatchColour (int index) const  { juce::ignoreUnused (index); return juce::Colours::black; }
    /** Stores a swatch's colour; nothing here. */
    virtual void setSwatchColour (int index, juce::Colour newColour) { juce::ignoreUnused (index, newColour); }

    //==============================================================================
    /** Every change is told, not only the end of a gesture. Off by default. */
    bool changeOnEveryUpdate = false;

    float getHue() const noexcept                           { return h; }
    float getSaturation() const noexcept                    { return s; }
    float getBrightness() const noexcept                    { return v; }
    int getFlags() const noexcept                           { return flags; }
    juce::Rectangle<int> getPreviewArea() const noexcept    { return previewArea; }

    /** The square, the strip and the four sliders (null when not shown). */
    juce::Component* getColourSpace() const noexcept;
    juce::Component* getHueStrip() const noexcept;
    /** The marker of the square or of the strip (null when not shown). */
    juce::Component* getColourSpaceMarker() const noexcept;
    juce::Component* getHueMarker() const noexcept;
    /** Slider 0 red, 1 green, 2 blue, 3 alpha; null without sliders. */
    juce::Slider* getSlider (int index) const noexcept;

    /** The fixed place of the square when the colour space is shown. */
    static juce::Rectangle<int> colourSpaceBounds() noexcept { return { 35, 0, 153, 158 }; }

    /** The saturation and brightness a point of the square (its own coordinates)
        stands for, before clamping. */
    static juce::Point<float> svAtPoint (juce::Point<int> p, int width, int height, int edge) noexcept;
    /** The hue a point of the strip stands for, before clamping. */
    static float hueAtPoint (int y, int height, int edge) noexcept;
    /** The top-left corner of the square's marker for a saturation and brightness. */
    static juce::Point<int> markerPosition (float saturation, float brightness, int width, int height, int edge) noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

private:
    class ColourSpaceView;
    class HueSelectorComp;
    class SwatchComponent;
    class ColourComponentSlider;

    void updateHSV();

    juce::Colour colour { juce::Colours::white };
    float h = 0.0f, s = 0.0f, v = 0.0f;
    std::unique_ptr<ColourComponentSlider> sliders[4];
    std::unique_ptr<ColourSpaceView> colourSpace;
    std::unique_ptr<HueSelectorComp> hueSelector;
    juce::OwnedArray<SwatchComponent> swatchComponents;
    const int flags;
    const int edgeGap;
    juce::Rectangle<int> previewArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColourSelectorBase)
};
