#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** A named set of pictures drawn by code, each at its own pixel size. A picture is
    drawn the first time it is asked for and the image is kept for the table's life,
    so every later ask gives the same image. Message thread. */
class DrawnPictureTable
{
public:
    /** Draws one picture into a graphics context of w x h pixels. */
    using Drawing = std::function<void (juce::Graphics&, float w, float h)>;

    /** One picture: its size in pixels and the code that draws it. */
    struct Picture
    {
        int width, height;
        Drawing draw;
    };

    explicit DrawnPictureTable (std::map<juce::String, Picture> pictures);

    /** The picture of that name (transparent ARGB, drawn once); an invalid image for
        a name the table does not hold. */
    juce::Image get (const juce::String& name);

    /** Every name the table draws, in name order. */
    juce::StringArray getNames() const;

private:
    const std::map<juce::String, Picture> pictures;
    std::map<juce::String, juce::Image> cache;

    JUCE_DECLARE_NON_COPYABLE (DrawnPictureTable)
};
