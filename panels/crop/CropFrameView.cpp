#include "panels/crop/CropFrameView.h"

#include "panels/layers/LayerPanelPictures.h"

namespace CropFrameView
{
    int handleAt (const PixelRect& cropRect, juce::Point<int> p)
    {
        const juce::Point<float> corners[] = { { cropRect.left, cropRect.top }, { cropRect.right, cropRect.top },
                                               { cropRect.left, cropRect.bottom }, { cropRect.right, cropRect.bottom } };
        for (int i = 0; i < 4; ++i)
            if (corners[i].getDistanceFrom (p.toFloat()) <= 20.0f)
                return i + 1;
        if (! cropRect.isUnset() && (float) p.x >= cropRect.left && (float) p.x <= cropRect.right
             && (float) p.y >= cropRect.top && (float) p.y <= cropRect.bottom)
            return 5;
        return 0;
    }

    juce::Rectangle<int> repaintArea (const PixelRect& a, const PixelRect& b)
    {
        PixelRect u = a;
        u.unionWith (b);
        return juce::Rectangle<float> (u.left - 45.0f, u.top - 45.0f, u.getWidth() + 90.0f, u.getHeight() + 90.0f).getSmallestIntegerContainer();
    }

    void paint (juce::Graphics& g, const juce::Image& displayImage, const PixelRect& imageArea, const PixelRect& cropRect)
    {
        if (imageArea.isUnset() || ! displayImage.isValid())
            return;
        const juce::Rectangle<float> area (imageArea.left, imageArea.top, imageArea.getWidth(), imageArea.getHeight());
        const juce::Rectangle<float> frame (cropRect.left, cropRect.top, cropRect.right - cropRect.left, cropRect.bottom - cropRect.top);

        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (displayImage, area);
        g.setColour (juce::Colour (15, 15, 15).withAlpha ((juce::uint8) 160).withMultipliedAlpha (0.6f));
        g.fillRect (area);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (frame.getSmallestIntegerContainer());
            g.setOpacity (1.0f);
            g.drawImage (displayImage, area);
        }
        g.setColour (juce::Colours::white);
        g.drawRect (frame, 3.0f);

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const char* names[] = { "crop-circle-u.l", "crop-circle-u.r", "crop-circle-l.l", "crop-circle-l.r" };
        const juce::Point<float> corners[] = { { cropRect.left, cropRect.top }, { cropRect.right, cropRect.top },
                                               { cropRect.left, cropRect.bottom }, { cropRect.right, cropRect.bottom } };
        for (int i = 0; i < 4; ++i)
            g.drawImage (getLayerPanelPicture (names[i]), { corners[i].x - 10.0f, corners[i].y - 10.0f, 20.0f, 20.0f });
    }
}
