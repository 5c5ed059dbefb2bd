/*
 * Tests a drawing surface first on its own and then inside the signature editor. The helpers build
 * mouse events by hand and pass them straight to the surface's handlers, which turn them into
 * strokes, ink the mask and report the finished list to a callback. The last test follows one
 * drawing from the Edit button through the dialog into the layer's settings, and compares renders
 * taken before and after.
 */
#include "FinishingPanelSupport.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "widgets/base/SxUIComponent.h"
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"

namespace
{
/** A mouse event of the kind at the position over the component. */
juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> p (x, y);
    return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

/** Draws a stroke through the points with mouse down, drags and up. */
void drawStroke (SxDrawOnCanvasComponent& surface, std::initializer_list<juce::Point<float>> points)
{
    // points must hold at least one entry, since the first is read before any check. One entry
    // gives a press and a release with no drag between.
    auto it = points.begin();
    surface.mouseDown (mouseAt (surface, it->x, it->y));
    for (++it; it != points.end(); ++it)
        surface.mouseDrag (mouseAt (surface, it->x, it->y));
    // The loop leaves it at the end, so it - 1 is the last point: the release falls where the
    // pointer already was.
    surface.mouseUp (mouseAt (surface, (it - 1)->x, (it - 1)->y));
}

/** Counts the finished strokes a surface reports. */
struct StrokeCounter : SxDrawOnCanvasComponentCallback
{
    void strokesChanged (SxDrawOnCanvasComponent*, SxStrokeList strokes) override { ++calls; last = std::move (strokes); }
    int calls = 0;
    SxStrokeList last;
};

// Counts pixels below 255, the value blankMask fills in, so a faint edge of a dab counts as much
// as its core.
int inkedPixels (const SxImageAlphaByte& mask)
{
    int n = 0;
    for (size_t i = 0, end = (size_t) mask.width * (size_t) mask.height; i < end; ++i)
        n += mask.pixels[i] < 255 ? 1 : 0;
    return n;
}

SxRef<SxImageAlphaByte> blankMask (int w, int h)
{
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (w, h));
    mask->fill (255);
    return mask;
}

class DrawingSurfaceTest : public ::testing::Test
{
protected:
    DrawingSurfaceTest() : surface ("surface", &counter)
    {
        // Component and mask share the 700 x 250 size, so a mouse position is also the pixel it
        // inks.
        surface.setBounds (0, 0, 700, 250);
        surface.setMask (mask.get());
    }

    // The order matters: counter and mask are built before surface and destroyed after it, and
    // surface is handed plain pointers to both.
    StrokeCounter counter;
    SxRef<SxImageAlphaByte> mask = blankMask (700, 250);
    SxDrawOnCanvasComponent surface;
};
} // namespace

TEST_F (DrawingSurfaceTest, AClickAddsOnePointAndOneDab)
{
    drawStroke (surface, { { 100.0f, 100.0f } });
    ASSERT_EQ (surface.getStrokes().size(), 1u);
    EXPECT_EQ (surface.getStrokes()[0].size(), 1u);
    EXPECT_EQ (counter.calls, 1);
    // Pixels lie row by row, so (100, 100) is index 100 * 700 + 100 = 70100. The second pixel lies
    // 30 to the right, outside a dab 15 wide.
    EXPECT_LT (mask->pixels[100 * 700 + 100], 255);
    EXPECT_EQ (mask->pixels[100 * 700 + 130], 255);
}

TEST_F (DrawingSurfaceTest, DragsAddPointsEvenlyAtASeventhOfTheDab)
{
    // Dab 15 wide: spacing 15 / 7.
    const float spacing = 15.0f / 7.0f;
    surface.mouseDown (mouseAt (surface, 100.0f, 100.0f));
    surface.mouseDrag (mouseAt (surface, 101.0f, 100.0f));      // shorter than the spacing
    EXPECT_EQ (surface.getStrokes()[0].size(), 1u);
    surface.mouseDrag (mouseAt (surface, 120.0f, 100.0f));
    const auto& points = surface.getStrokes()[0];
    // 20 / 2.143 is 9.33, cut to 9, and the pressed point makes 10. The last lies near x = 119.3;
    // the drag to 101 leaves no trace, because distance runs from the last stored point.
    ASSERT_EQ (points.size(), 1u + (size_t) (20.0f / spacing));
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR (points[i].x - points[i - 1].x, spacing, 1e-3);
    surface.mouseUp (mouseAt (surface, 120.0f, 100.0f));
    EXPECT_EQ (counter.last.size(), 1u);
}

TEST_F (DrawingSurfaceTest, DisabledDrawingIgnoresTheMouse)
{
    surface.drawingEnabled = false;
    drawStroke (surface, { { 10.0f, 10.0f }, { 80.0f, 40.0f } });
    EXPECT_TRUE (surface.getStrokes().empty());
    EXPECT_EQ (counter.calls, 0);
    EXPECT_EQ (inkedPixels (*mask), 0);
}

// Stroke coordinates belong to the 700 x 250 frame. The 1400 x 500 mask gives the factor 2, and
// the component's own 350 x 125 plays no part.
TEST_F (DrawingSurfaceTest, RedrawingOnALargerMaskDoublesTheFrame)
{
    auto big = blankMask (1400, 500);
    SxDrawOnCanvasComponent preview ("preview", nullptr);
    preview.setBounds (0, 0, 350, 125);
    preview.setMask (big.get());
    preview.setStrokes ({ { { 300.0f, 100.0f } } });
    preview.renderStrokes();
    EXPECT_LT (big->pixels[200 * 1400 + 600], 255);   // (300, 100) x 2
    // Without the scaling the dab would land here.
    EXPECT_EQ (big->pixels[100 * 1400 + 300], 255);

    preview.clear();
    EXPECT_EQ (inkedPixels (*big), 0);
    EXPECT_TRUE (preview.getStrokes().empty());
}

//==============================================================================
TEST_F (FinishingPanelTest, TheSignatureEditorAppliesDrawnStrokesIntoThePainting)
{
    auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (open ("Signature", 320, 240));
    ASSERT_NE (signature, nullptr);
    auto* page = dynamic_cast<SxTabPage*> (pageOf (*signature));
    ASSERT_NE (page, nullptr);
    // The centre is the middle of the 320 x 240 painting, and 280 x 100 keeps the 2.8 : 1 shape of
    // the drawing frame.
    signature->settings.edgePlacement.createFromCentreScale ({ 160.0f, 120.0f }, { 280.0f, 100.0f }, 0.0);
    signature->settings.edgePlacement.updateCorners();
    signature->settings.sigStyle = SignatureSettings::drawn;
    signature->settings.sigColor = PackedArgb::fromArgb (255, 255, 0, 0);
    signature->settings.sigColorStrength = 1.0f;
    // An empty drawing makes before a baseline without strokes, and lets the later size of 2 count
    // just the strokes applied here.
    signature->settings.drawLists.clear();
    signature->updateControls();
    const auto before = scene->render();
    ASSERT_NE (before, nullptr);

    // Edit opens the editor over the main component, sized as the dialog asks.
    auto* edit = dynamic_cast<juce::Button*> (page->findControl ("editSigButton"));
    ASSERT_NE (edit, nullptr);
    // triggerClick posts its click as a message, so there is no dialog until the messages have
    // been pumped.
    edit->triggerClick();
    pumpMessages();
    auto* dialog = page->getDrawDialog();
    ASSERT_NE (dialog, nullptr);
    auto* surface = dialog->getSurface();
    ASSERT_NE (surface, nullptr);
    EXPECT_EQ (dialog->getOverlay()->getWidth(), 800);
    EXPECT_EQ (dialog->getOverlay()->getHeight(), 396);
    EXPECT_EQ (surface->getWidth(), 700);
    EXPECT_EQ (surface->getHeight(), 250);
    EXPECT_EQ (surface->getMask(), signature->getDrawingMask());

    // "Clear" keeps the editor open; the strokes after it are the ones applied.
    drawStroke (*surface, { { 40.0f, 40.0f }, { 60.0f, 60.0f } });
    juce::Component* clear = nullptr;
    juce::Component* apply = nullptr;
    for (auto* c : SxUIComponent::collectDescendants (*dialog->getOverlay()))
    {
        if (c->getName() == "SxDrawCanvasDialogComponentClearButton") clear = c;
        if (c->getName() == "SxDrawCanvasDialogComponentApplyButton") apply = c;
    }
    ASSERT_NE (clear, nullptr);
    ASSERT_NE (apply, nullptr);
    dialog->controlChanged (clear);
    EXPECT_TRUE (surface->getStrokes().empty());
    EXPECT_NE (dialog->getOverlay(), nullptr);

    drawStroke (*surface, { { 150.0f, 60.0f }, { 300.0f, 200.0f }, { 450.0f, 60.0f }, { 600.0f, 200.0f } });
    drawStroke (*surface, { { 150.0f, 200.0f }, { 600.0f, 60.0f } });
    const int renders = scene->renders;
    dialog->controlChanged (apply);
    pumpMessages();
    EXPECT_EQ (dialog->getOverlay(), nullptr);
    ASSERT_EQ (signature->settings.drawLists.size(), 2u);
    // The first stroke has three legs of about 205 pixels. At a spacing of 15 / 7 that would be
    // some 287 points, so 100 leaves ample room.
    EXPECT_GT (signature->settings.drawLists[0].size(), 100u);
    EXPECT_GT (scene->renders, renders);
    EXPECT_GT (inkedPixels (*signature->getDrawingMask()), 1000);

    // The painting now holds the drawn signature in red, where it was placed.
    const auto after = scene->render();
    ASSERT_NE (after, nullptr);
    int changed = 0, reddish = 0;
    for (int y = 0; y < after->height; ++y)
        for (int x = 0; x < after->width; ++x)
        {
            const auto a = after->getPixel (x, y), b = before->getPixel (x, y);
            if (a != b)
            {
                ++changed;
                // Red has to lead green by more than 40, so a slight shift of tone does not count.
                // Asking for over half of the changed pixels leaves room for blended ones.
                if (PackedArgb::getRed (a) > PackedArgb::getGreen (a) + 40)
                    ++reddish;
            }
        }
    EXPECT_GT (changed, 200);
    EXPECT_GT (reddish, changed / 2);
}
