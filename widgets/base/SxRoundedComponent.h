#pragma once

#include "widgets/base/SxComponent.h"

/** The rounded dark panel: a body with a white outline, optionally a header band, a
    footer band and a drop shadow (drawn once, then stretched). */
class SxRoundedComponent : public SxComponent
{
public:
    /** Builds the paths at once. cornerRadius is kept but every corner is drawn with
        radius 10. */
    SxRoundedComponent (const juce::String& name, float cornerRadius, bool hasHeaderBand,
                        bool hasTopCornersOnly, bool hasShadow, bool hasFooterBand);

    /** Rebuilds the body, header and footer paths for the current size, and the
        shadow image the first time there is room for it. */
    virtual void rebuildPaths();

    /** Shadow, body, footer band (clipped to the body), header band, outline. */
    void paint (juce::Graphics& g) override;

    /** Rebuilds the paths. */
    void resized() override;

    /** The body rectangle the paths are built on. */
    juce::Rectangle<float> getBodyArea() const;

    float outlineThickness = 3.0f;       ///< width of the white outline
    int footerHeight = 30;               ///< height of the footer band
    int cornerRadius;                    ///< the constructor's radius (kept; corners use 10)
    bool headerBand;                     ///< draws the 25 px header band
    bool topCornersOnly;                 ///< rounds only the body's top corners
    bool footerBand;                     ///< draws the footer band
    bool squareCorners = false;          ///< a plain rectangular body
    bool shadow;                         ///< insets the body by 30 px and draws a drop shadow
    juce::Path bodyPath, headerPath, footerPath;   ///< rebuilt on every resize
    juce::Image shadowImage;             ///< made once, stretched afterwards
};
