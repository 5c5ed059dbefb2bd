#pragma once

// Placed items on a canvas view inside the stand-in main component: a picture of
// the nature backgrounds fills the view at zoom 1, the main component's working
// image is that picture, and the content bundle the build drew is installed (the
// items' pictures live in it). Pointer input is synthetic, in image coordinates.

#include "OptionalUiHost.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/LayerHost.h"
#include "optional/ui/placeditems/FunStuffImages.h"
#include "optional/ui/placeditems/SxFunItem.h"

#include <cstdlib>
#include <memory>
#include <vector>

/** The stand-in host whose canvas view is the fixture's view. */
class FunStuffHost : public OptionalUiHost
{
public:
    FunStuffHost() : OptionalUiHost (1000, 760) {}
    juce::Component* getCanvasView() override { return canvasView != nullptr ? canvasView : &main; }
    juce::Component* canvasView = nullptr;
};

/** Region renders asked of the application, recorded. */
struct RecordingLayerHost : LayerHost
{
    void renderRegion (const PixelRect& rect, bool interactive) override { renders.push_back ({ rect, interactive }); }
    std::vector<std::pair<PixelRect, bool>> renders;
};

/** Installs the bundle the build drew; true when there is one. */
inline bool installTestBundle()
{
   #if defined (VELMORIA_TEST_CONTENT_BUNDLE)
    setenv ("VELMORIA_PROGRAM_DIR", juce::File (VELMORIA_TEST_CONTENT_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ContentBundle::loadBundleIndex();
    return ContentBundle::countBundleImages (kFunStuffGroup) > 0;
   #else
    return false;
   #endif
}

class FunStuffFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 800, kHeight = 600;

    void SetUp() override
    {
        ASSERT_TRUE (installTestBundle());
        picture = sxAdopt (SxImageRgbaBytes::createBlank (kWidth, kHeight));
        paintBackdrop (*picture);
        host.main.workingImage = picture.get();
        host.canvasView = &view;
        host.main.addAndMakeVisible (view);
        view.setBounds (0, 0, kWidth, kHeight);
        view.setDisplayImage (picture.get());
        setLayerHost (&layerHost);
    }

    void TearDown() override
    {
        setLayerHost (nullptr);
        view.setTool (nullptr);
        host.main.removeChildComponent (&view);
    }

    /** A sky-to-meadow gradient with a low sun: enough to see items on. */
    static void paintBackdrop (SxImageRgbaBytes& image)
    {
        juce::Image art (juce::Image::ARGB, image.width, image.height, true);
        {
            juce::Graphics g (art);
            g.setGradientFill (juce::ColourGradient (juce::Colour (110, 160, 215), 0.0f, 0.0f,
                                                     juce::Colour (235, 205, 160), 0.0f, (float) image.height * 0.6f, false));
            g.fillAll();
            g.setColour (juce::Colour (255, 236, 170));
            g.fillEllipse ((float) image.width * 0.7f, (float) image.height * 0.35f, 90.0f, 90.0f);
            g.setColour (juce::Colour (88, 132, 70));
            g.fillRect (0.0f, (float) image.height * 0.6f, (float) image.width, (float) image.height * 0.4f);
        }
        SxRef<SxImageRgbaBytes> copy = sxAdopt (SxImageRgbaBytes::createFromJuceImage (art));
        image.copyPixelsFrom (*copy);
    }

    /** A pointer event at an image point, pressed at another image point. */
    juce::MouseEvent eventAt (juce::Point<float> imagePoint, juce::Point<float> pressedAt, bool dragged,
                              juce::ModifierKeys mods = {})
    {
        const auto v = view.imageToViewPoint (imagePoint), d = view.imageToViewPoint (pressedAt);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), v, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &view, &view, now, d, now, 1, dragged);
    }

    /** Press, drag through the points, release (image coordinates). */
    void drag (const std::vector<juce::Point<float>>& path, juce::ModifierKeys mods = {})
    {
        view.mouseDown (eventAt (path.front(), path.front(), false, mods));
        for (size_t i = 1; i < path.size(); ++i)
            view.mouseDrag (eventAt (path[i], path.front(), true, mods));
        view.mouseUp (eventAt (path.back(), path.front(), path.size() > 1, mods));
    }

    /** A click at an image point. */
    void click (juce::Point<float> p, juce::ModifierKeys mods = {}) { drag ({ p }, mods); }

    /** The image point under a view point. */
    juce::Point<float> imageAt (juce::Point<float> viewPoint) { return view.viewToImagePoint (viewPoint); }

    FunStuffHost host;
    GenericAppDocument view;
    RecordingLayerHost layerHost;
    SxRef<SxImageRgbaBytes> picture;
};

/** An item of the size and place given, showing a picture of the bundle. */
template <class Item = SxFunItem>
std::unique_ptr<Item> makeItem (float cx, float cy, float w, float h, double orientation = 0.0,
                                const juce::String& pictureName = "sticker_star")
{
    auto item = std::make_unique<Item>();
    item->createFromCentreScale ({ cx, cy, 1.0f, 0, 0, 0 }, { w, h, 1.0f, 0, 0, 0 }, orientation);
    const auto picture = getFunStuffPicture (pictureName);
    if (picture.isValid())
        item->setImage (SxImageRgbaBytes::createFromJuceImage (picture), true);
    item->imageFileName = pictureName + ".png";
    item->updateCorners();
    return item;
}

/** Draws every item's picture over a copy of the backdrop (what a layer holding
    them would render), for screenshots. */
inline SxRef<SxImageRgbaBytes> composeItems (const SxImageRgbaBytes& backdrop, const std::vector<SxFunItem*>& items)
{
    SxRef<SxImageRgbaBytes> out = sxAdopt (backdrop.clone());
    for (auto* item : items)
        if (auto* image = item->getImage())
            item->drawRgbaImage (*out, *image, std::nullopt, true, true, 1.0f);
    return out;
}
