#pragma once

#include "widgets/imagelist/GenericImageList.h"

/** A picture chooser over owner-supplied pictures shown as one horizontal strip
    of framed thumbnails (numbered with showNumbers). Without its own thumbnail
    button (popUp false) the strip fills the list in one row; with it, the strip
    sits in a 120-pixel panel that the thumbnail opens along the bottom of the main
    window, 10 pixels above its edge, as the main component's modal overlay, and
    that a choice (with auto-close on) or Close takes away again.

    Each thumbnail is drawn once into a picture at twice the scale (shadow, picture,
    badge) and shown by one image button named by its index. Message thread. */
class SxHorizontalMobileImageList : public GenericImageList
{
public:
    /** The name is not used: neither full-window nor in a call-out, the panel filling
        its parent. */
    explicit SxHorizontalMobileImageList (const juce::String& name);

    /** Builds the strip (only while nothing of it exists); the panel is kept off the
        screen until the thumbnail opens it. */
    void buildList (bool withoutItems) override;
    /** Ends the overlay of the panel and takes it off the main component. */
    void closeList() override;
    /** The thumbnail opens the panel, Close closes it, a thumbnail of the strip chooses. */
    void buttonClicked (juce::Button* button) override;

    /** The side of a thumbnail's picture for a strip of the scroller's height. */
    static int thumbnailSize (int scrollerHeight) noexcept   { return scrollerHeight - 20; }

    /** The strip's content ("insideComponent"), or null before it is built. */
    juce::Component* getStrip() const noexcept;

private:
    juce::Image drawThumbnail (int index, int thumb);
};
