/*
 * Measures a label's text by laying out its glyphs, and borrows SxComponent's child deletion
 * because a label is not an SxComponent.
 */
#include "widgets/base/SxLabel.h"

#include "widgets/base/SxComponent.h"

SxLabel::SxLabel (const juce::String& name, const juce::String& text)
{
    setName (name);
    setText (text, juce::dontSendNotification);
}

SxLabel::~SxLabel()
{
    SxComponent::deleteOwnedChildren (*this);
}

int SxLabel::getTextWidth()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    // Text 41.7 wide with a left inset of 5 gives 46.
    const auto box = glyphs.getBoundingBox (0, -1, true);
    return (int) box.getWidth() + getBorderSize().getLeft();
}
