/*
 * Draws a panel from paths that are rebuilt on construction and on each resize, so painting only
 * fills and strokes them. The layers go from back to front, with the outline last so that the
 * bands do not cover its inner half. Code that changes the corner flags, the shadow flag or
 * footerHeight must call rebuildPaths itself to see the new shape.
 */
#include "widgets/base/SxRoundedComponent.h"

namespace
{
    constexpr float kCorner = 10.0f;
}

SxRoundedComponent::SxRoundedComponent (const juce::String& name, float radius, bool hasHeaderBand,
                                        bool hasTopCornersOnly, bool hasShadow, bool hasFooterBand)
    : SxComponent (name),
      cornerRadius ((int) radius),
      headerBand (hasHeaderBand),
      topCornersOnly (hasTopCornersOnly),
      footerBand (hasFooterBand),
      shadow (hasShadow)
{
    // A virtual call in a constructor runs this class's version, not a subclass's override. The
    // size is still zero, so no shadow image is made yet.
    rebuildPaths();
}

juce::Rectangle<float> SxRoundedComponent::getBodyArea() const
{
    // At 400 x 300 the body is 340 x 240 at (30, 30) with a shadow, and 396 x 296 at (2, 2)
    // without. The 2 px leave room for the outer 1.5 px of the default outline, which is centred
    // on the body's edge.
    const int inset = shadow ? 30 : 2;
    return { (float) inset, (float) inset,
             (float) juce::jmax (0, getWidth() - 2 * inset), (float) juce::jmax (0, getHeight() - 2 * inset) };
}

void SxRoundedComponent::rebuildPaths()
{
    bodyPath.clear();
    headerPath.clear();
    footerPath.clear();

    const auto body = getBodyArea();
    if (squareCorners)
        bodyPath.addRectangle (body);
    else if (topCornersOnly)
        bodyPath.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), body.getHeight(),
                                      kCorner, kCorner, true, true, false, false);
    else
        bodyPath.addRoundedRectangle (body, kCorner);

    headerPath.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), 25.0f,
                                    kCorner, kCorner, true, true, false, false);
    // With a shadow at 400 x 300 and height 30, the band spans x 25 to 375 and y 240 to 270,
    // ending at the body's bottom; paint clips off the 5 px beyond each side.
    footerPath.addRectangle (25.0f, (float) (getHeight() - 30 - footerHeight),
                             (float) (getWidth() - 50), (float) footerHeight);

    if (shadow && getWidth() > 0 && getHeight() > 0 && shadowImage.isNull())
    {
        shadowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics sg (shadowImage);
        // The radius of 25 with no offset stays within the 30 px inset, so the blur is not cut at
        // the image's edge.
        juce::DropShadow (juce::Colours::black, 25, {}).drawForPath (sg, bodyPath);
    }
}

void SxRoundedComponent::resized()
{
    rebuildPaths();
}

void SxRoundedComponent::paint (juce::Graphics& g)
{
    if (shadow && shadowImage.isValid())
        g.drawImage (shadowImage, getLocalBounds().toFloat());

    g.setColour (juce::Colour::greyLevel (0.21f));
    g.fillPath (bodyPath);

    if (footerBand)
    {
        g.reduceClipRegion (bodyPath);
        g.setColour (juce::Colour::greyLevel (0.24f));
        g.fillPath (footerPath);
    }

    if (headerBand)
    {
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (headerPath);
    }

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (bodyPath, juce::PathStrokeType (outlineThickness));
}
