#pragma once

#include "widgets/sliders/SxSlider.h"

#include <functional>
#include <memory>

class BrushPreviewProvider;
class SxBrushPreviewBox;
class SxColorComponent;
class SxHorizontalCallOutBox;
class SxLabel;

/** A slider that shows the brush it sizes: at the first change a call-out with a
    150 x 150 black square opens beside it, its preview box draws the brush at the
    integer part of the value, and it closes one second after the last change.
    Every drag step reports to the listeners (not only the release). */
class SxBrushSizeSlider : public SxSlider,
                          public juce::MultiTimer
{
public:
    explicit SxBrushSizeSlider (const juce::String& name);
    /** Closes an open preview first. */
    ~SxBrushSizeSlider() override;

    /** A texture preview box when a provider is set, else the plain circle. */
    virtual SxBrushPreviewBox* createPreviewBox (int size);

    /** Opens or updates the preview and restarts the one-second timer. */
    void sliderValueChanged (juce::Slider* changed) override;
    /** Timer 1000 closes the preview. */
    void timerCallback (int timerID) override;

    /** Whether the preview call-out is open. */
    bool isPreviewOpen() const noexcept      { return previewCallOut != nullptr; }

    /** The timer that closes the preview, and its interval. */
    static constexpr int kCloseTimer = 1000, kCloseAfterMs = 1000;

    std::unique_ptr<SxHorizontalCallOutBox> previewCallOut;   ///< the open call-out, or null
    SxColorComponent* previewContainer = nullptr;             ///< the call-out's content (owned while open), or null
    SxBrushPreviewBox* previewBox = nullptr;                  ///< inside the container, or null
    BrushPreviewProvider* brushPreviewProvider = nullptr;     ///< handed to texture boxes; not owned
    bool previewStrokeSample = false;                         ///< copied into texture boxes
    bool previewFineScale = false;                            ///< copied into texture boxes

protected:
    /** Opens the call-out around a new container holding the box. */
    void openPreview (SxBrushPreviewBox* box);
    void closePreview();
};

//==============================================================================
/** A brush-size slider with a caption, laid out as the labelled slider. */
class SxBrushSizeLabelSlider : public SxBrushSizeSlider
{
public:
    SxBrushSizeLabelSlider (const juce::String& name, const juce::String& captionText, bool inlineLabel);
    ~SxBrushSizeLabelSlider() override;

    /** Caption beside (true) or above the slider. */
    void setInlineLabel (bool shouldBeInline);

    SxLabel* label = nullptr;   ///< a child
    bool inlineLabel;
};

//==============================================================================
/** A brush-size slider that previews a picture of strokes inside the brush circle
    at the canvas zoom; the value zooms the picture. */
class SxBrushImageSizeSlider : public SxBrushSizeSlider
{
public:
    explicit SxBrushImageSizeSlider (const juce::String& name);

    /** The brush size the circle is drawn with (set before the first change). */
    virtual void setPreviewBrushSize (int size)   { previewBrushSize = size; }

    void sliderValueChanged (juce::Slider* changed) override;

    int previewBrushSize = 0;
    /** The canvas zoom, asked whenever the preview paints; the owner sets it (the
        main window's zoom). Zoom 1 without one. */
    std::function<float()> canvasZoom;
};
