/*
 * Keeps one colour together with its hue, saturation and brightness, and lets a square, a hue
 * strip and sliders edit it. The square and the strip go through setSV and setHue, the sliders
 * through setCurrentColour; each setter returns early when nothing changes, otherwise stores the
 * new state and calls updateControls, which moves the controls and may send the change message.
 * Drags pass an unforced update and the end of a gesture a forced one. The sliders answer their
 * own update asynchronously, and the early return in setCurrentColour ends that loop.
 */
#include "optional/ui/colour/SxColourSelectorBase.h"

#include <juce_gui_extra/juce_gui_extra.h>

//==============================================================================
/** A 0 .. 255 slider that reads and writes plain decimal values. */
class SxColourSelectorBase::ColourComponentSlider : public juce::Slider
{
public:
    explicit ColourComponentSlider (const juce::String& name) : juce::Slider (name)
    {
        // Whole steps keep each slider equal to an 8-bit channel, so a colour written to the
        // sliders reads back unchanged.
        setRange (0.0, 255.0, 1.0);
    }

    juce::String getTextFromValue (double value) override { return juce::String ((int) value); }
    // Takes the leading whole number: "12.7" gives 12, and text without a number gives 0.
    double getValueFromText (const juce::String& text) override { return (double) text.trim().getIntValue(); }
};

//==============================================================================
class SxColourSelectorBase::ColourSpaceView : public juce::Component
{
public:
    ColourSpaceView (SxColourSelectorBase& o, int edgeSize) : owner (o), edge (edgeSize)
    {
        addAndMakeVisible (marker);
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    }

    void paint (juce::Graphics& g) override
    {
        // The picture is built only when missing; a new hue or size drops it. It has half the
        // view's resolution, 76 by 79 pixels for a view of 153 by 158, and is stretched when
        // drawn.
        if (colours.isNull())
        {
            // An image needs at least one pixel each way, even while the view has no size.
            const int width = juce::jmax (1, getWidth() / 2);
            const int height = juce::jmax (1, getHeight() / 2);
            colours = juce::Image (juce::Image::RGB, width, height, false);
            juce::Image::BitmapData pixels (colours, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
            {
                // Full brightness in the top row, falling towards black: with 79 rows the last one
                // has 1 - 78/79, about 0.013.
                const float val = 1.0f - (float) y / (float) height;
                for (int x = 0; x < width; ++x)
                    pixels.setPixelColour (x, y, juce::Colour (owner.h, (float) x / (float) width, val, 1.0f));
            }
        }
        // drawImage uses the context's current opacity, so it is set to full first.
        g.setOpacity (1.0f);
        // The picture is inset by the edge so that the marker, twice the edge wide, can centre on
        // its border without leaving the view.
        g.drawImage (colours, edge, edge, getWidth() - edge * 2, getHeight() - edge * 2,
                     0, 0, colours.getWidth(), colours.getHeight());
    }

    // A press counts as a drag, so a plain click already moves the marker.
    void mouseDown (const juce::MouseEvent& e) override { mouseDrag (e); }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        const auto sv = svAtPoint (e.getPosition(), getWidth(), getHeight(), edge);
        owner.setSV (sv.x, sv.y, false);
    }

    // Forced, so listeners get the final colour even though the drag itself was unforced.
    void mouseUp (const juce::MouseEvent&) override { owner.updateControls (true); }

    void updateIfNeeded()
    {
        // Only the hue changes the picture; saturation and brightness just move the marker.
        // lastHue starts at -1, outside the range 0 to 1, so the first call always counts as a
        // change.
        if (lastHue != owner.h)
        {
            lastHue = owner.h;
            colours = {};
            repaint();
        }
        updateMarker();
    }

    void resized() override
    {
        colours = {};
        updateMarker();
    }

    struct Marker : public juce::Component
    {
        // Clicks pass through to the square beneath, so a drag can start on the marker itself.
        Marker() { setInterceptsMouseClicks (false, false); }

        void paint (juce::Graphics& g) override
        {
            // A dark ring with a light one inside it stays visible on both bright and dark
            // colours.
            g.setColour (juce::Colour::greyLevel (0.1f));
            g.drawEllipse (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 1.0f);
            g.setColour (juce::Colour::greyLevel (0.9f));
            g.drawEllipse (2.0f, 2.0f, (float) getWidth() - 4.0f, (float) getHeight() - 4.0f, 1.0f);
        }
    };

    SxColourSelectorBase& owner;
    const int edge;
    float lastHue = -1.0f;
    juce::Image colours;
    Marker marker;

private:
    void updateMarker()
    {
        marker.setBounds (juce::Rectangle<int> (edge * 2, edge * 2)
                              .withPosition (markerPosition (owner.s, owner.v, getWidth(), getHeight(), edge)));
    }
};

//==============================================================================
class SxColourSelectorBase::HueSelectorComp : public juce::Component
{
public:
    HueSelectorComp (SxColourSelectorBase& o, int edgeSize) : owner (o), edge (edgeSize)
    {
        addAndMakeVisible (marker);
    }

    void paint (juce::Graphics& g) override
    {
        // A gradient blends in RGB between its stops, so stops 0.02 apart are needed to follow the
        // hue circle; red at both ends alone would give plain red.
        juce::ColourGradient cg;
        cg.isRadial = false;
        cg.point1.setXY (0.0f, (float) edge);
        cg.point2.setXY (0.0f, (float) getHeight());
        for (float i = 0.0f; i <= 1.0f; i += 0.02f)
            cg.addColour (i, juce::Colour (i, 1.0f, 1.0f, 1.0f));
        g.setGradientFill (cg);
        g.fillRect (getLocalBounds().reduced (edge));
    }

    void resized() override
    {
        // The marker's centre lies one edge below its top, which cancels the strip's inset: height
        // 158, edge 7 and hue 0.5 give top 144 * 0.5 = 72 and centre 79, the middle of the strip.
        marker.setBounds (0, juce::roundToInt ((float) (getHeight() - edge * 2) * owner.h), getWidth(), edge * 2);
    }

    void mouseDown (const juce::MouseEvent& e) override { mouseDrag (e); }
    void mouseDrag (const juce::MouseEvent& e) override { owner.setHue (hueAtPoint (e.y, getHeight(), edge), false); }
    void mouseUp (const juce::MouseEvent&) override      { owner.updateControls (true); }

    // The strip looks the same for every colour, so placing the marker again is enough.
    void updateIfNeeded() { resized(); }

    struct Marker : public juce::Component
    {
        Marker() { setInterceptsMouseClicks (false, false); }

        void paint (juce::Graphics& g) override
        {
            const auto cw = (float) getWidth(), ch = (float) getHeight();
            juce::Path p;
            // Two triangles point inwards from the sides with their tips at 30 and 70 percent of
            // the width, leaving the hue between them uncovered.
            p.addTriangle (1.0f, 1.0f, cw * 0.3f, ch * 0.5f, 1.0f, ch - 1.0f);
            p.addTriangle (cw - 1.0f, 1.0f, cw * 0.7f, ch * 0.5f, cw - 1.0f, ch - 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.75f));
            g.fillPath (p);
            g.setColour (juce::Colours::black.withAlpha (0.75f));
            g.strokePath (p, juce::PathStrokeType (1.2f));
        }
    };

    SxColourSelectorBase& owner;
    const int edge;
    Marker marker;
};

//==============================================================================
class SxColourSelectorBase::SwatchComponent : public juce::Component
{
public:
    SwatchComponent (SxColourSelectorBase& o, int i) : owner (o), index (i) {}

    void paint (juce::Graphics& g) override
    {
        // Asked of the owner at each paint; the swatch keeps no colour of its own.
        const auto c = owner.getSwatchColour (index);
        g.fillCheckerBoard (getLocalBounds().toFloat(), 6.0f, 6.0f,
                            juce::Colour (0xffdddddd).overlaidWith (c), juce::Colour (0xffffffff).overlaidWith (c));
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        juce::PopupMenu m;
        m.addItem (1, TRANS ("Use this swatch as the current colour"));
        m.addSeparator();
        m.addItem (2, TRANS ("Set this swatch to the current colour"));
        // The menu answers later, and resized() may have deleted this swatch by then when the
        // number of swatches changed.
        juce::Component::SafePointer<SwatchComponent> safe (this);
        m.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result)
        {
            if (safe != nullptr)
                safe->menuChosen (result);
        });
    }

    void menuChosen (int result)
    {
        // A menu closed without a choice gives 0, which matches neither branch.
        if (result == 1)
            owner.setCurrentColour (owner.getSwatchColour (index), false);
        else if (result == 2 && owner.getSwatchColour (index) != owner.getCurrentColour())
        {
            owner.setSwatchColour (index, owner.getCurrentColour());
            repaint();
        }
    }

    SxColourSelectorBase& owner;
    const int index;
};

//==============================================================================
SxColourSelectorBase::SxColourSelectorBase (int sectionsToShow, int edge, int gapAroundColourSpace)
    : flags (sectionsToShow), edgeGap (edge)
{
    // All four sliders are made even without the alpha option, since updateControls and
    // sliderValueChanged use all four; the alpha slider is then only hidden.
    if ((flags & showSliders) != 0)
    {
        static const char* const names[] = { "red", "green", "blue", "alpha" };
        for (int i = 0; i < 4; ++i)
        {
            sliders[i] = std::make_unique<ColourComponentSlider> (TRANS (names[i]));
            addChildComponent (sliders[i].get());
            sliders[i]->setVisible (i < 3 || (flags & showAlphaChannel) != 0);
            sliders[i]->addListener (this);
        }
    }

    if ((flags & showColourspace) != 0)
    {
        // The square and the strip are made together, so a test of colourSpace alone covers both.
        colourSpace = std::make_unique<ColourSpaceView> (*this, gapAroundColourSpace);
        hueSelector = std::make_unique<HueSelectorComp> (*this, gapAroundColourSpace);
        addAndMakeVisible (colourSpace.get());
        addAndMakeVisible (hueSelector.get());
    }

    // Derives the values from the initial white (saturation 0, brightness 1) before updateControls
    // places the markers by them.
    updateHSV();
    updateControls (false);
}

SxColourSelectorBase::~SxColourSelectorBase()
{
    // Comes first, because a listener called here may still read the colour and the controls.
    dispatchPendingMessages();
    swatchComponents.clear();
    hueSelector.reset();
    colourSpace.reset();
    for (auto& slider : sliders)
        slider.reset();
}

//==============================================================================
juce::Colour SxColourSelectorBase::getCurrentColour() const
{
    return (flags & showAlphaChannel) != 0 ? colour : colour.withAlpha ((juce::uint8) 0xff);
}

void SxColourSelectorBase::setCurrentColour (juce::Colour c, bool force)
{
    // Also ends the sliders' echo: their delayed callback brings back the colour just shown, which
    // is equal and stops here.
    if (c == colour)
        return;
    colour = (flags & showAlphaChannel) != 0 ? c : c.withAlpha ((juce::uint8) 0xff);
    // A grey has no hue of its own, so setting one from here puts the hue back to 0; setHue and
    // setSV avoid this by keeping their own values.
    updateHSV();
    updateControls (force);
}

void SxColourSelectorBase::setHue (float newHue, bool force)
{
    // A drag can leave the strip: y = -20 with height 158 and edge 7 gives -27/144, about -0.19,
    // which becomes 0.
    newHue = juce::jlimit (0.0f, 1.0f, newHue);
    if (h == newHue)
        return;
    h = newHue;
    // The colour is built from the stored values and these are not derived back from it. So with
    // saturation 0 the hue and its marker still move although the colour stays grey, and rounding
    // to 8 bits does not shift the markers.
    colour = juce::Colour (h, s, v, colour.getFloatAlpha());
    updateControls (force);
}

void SxColourSelectorBase::setSV (float newS, float newV, bool force)
{
    newS = juce::jlimit (0.0f, 1.0f, newS);
    newV = juce::jlimit (0.0f, 1.0f, newV);
    // Both must be unchanged to stop here, as a drag along one axis alters only one of them.
    if (s == newS && v == newV)
        return;
    s = newS;
    v = newV;
    colour = juce::Colour (h, s, v, colour.getFloatAlpha());
    updateControls (force);
}

void SxColourSelectorBase::updateHSV()
{
    colour.getHSB (h, s, v);
}

void SxColourSelectorBase::updateControls (bool force)
{
    if (sliders[0] != nullptr)
    {
        // The notification has to be asynchronous. A synchronous one would run sliderValueChanged
        // after the first slider alone: going from white to black it would read red 0 with green
        // and blue still 255 and store that mixture.
        sliders[0]->setValue ((int) colour.getRed(), juce::sendNotificationAsync);
        sliders[1]->setValue ((int) colour.getGreen(), juce::sendNotificationAsync);
        sliders[2]->setValue ((int) colour.getBlue(), juce::sendNotificationAsync);
        sliders[3]->setValue ((int) colour.getAlpha(), juce::sendNotificationAsync);
    }

    if (colourSpace != nullptr)
    {
        colourSpace->updateIfNeeded();
        hueSelector->updateIfNeeded();
    }

    if ((flags & showColourAtTop) != 0)
        repaint (previewArea);

    // Several messages sent before the message loop runs reach the listeners as one callback,
    // which should therefore read the current colour.
    if (force || changeOnEveryUpdate)
        sendChangeMessage();
}

//==============================================================================
juce::Point<float> SxColourSelectorBase::svAtPoint (juce::Point<int> p, int width, int height, int edge) noexcept
{
    // Width and height must be more than twice the edge, or the divisor is not positive. In a view
    // of 153 by 158 with edge 7, the point (146, 115) gives saturation 139/139 = 1 and brightness
    // 1 - 108/144 = 0.25.
    return { (float) (p.x - edge) / (float) (width - edge * 2),
             1.0f - (float) (p.y - edge) / (float) (height - edge * 2) };
}

float SxColourSelectorBase::hueAtPoint (int y, int height, int edge) noexcept
{
    return (float) (y - edge) / (float) (height - edge * 2);
}

juce::Point<int> SxColourSelectorBase::markerPosition (float saturation, float brightness, int width, int height, int edge) noexcept
{
    // The inverse of svAtPoint, less one edge because this is the marker's corner: saturation 1
    // and brightness 0.25 give (139, 108), whose centre is (146, 115) with edge 7.
    return { juce::roundToInt ((float) (width - edge * 2) * saturation),
             juce::roundToInt ((float) (height - edge * 2) * (1.0f - brightness)) };
}

juce::Component* SxColourSelectorBase::getColourSpace() const noexcept       { return colourSpace.get(); }
juce::Component* SxColourSelectorBase::getHueStrip() const noexcept          { return hueSelector.get(); }
juce::Component* SxColourSelectorBase::getColourSpaceMarker() const noexcept { return colourSpace != nullptr ? &colourSpace->marker : nullptr; }
juce::Component* SxColourSelectorBase::getHueMarker() const noexcept         { return hueSelector != nullptr ? &hueSelector->marker : nullptr; }

juce::Slider* SxColourSelectorBase::getSlider (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, 4) ? sliders[index].get() : nullptr;
}

//==============================================================================
void SxColourSelectorBase::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (52, 52, 52));

    if ((flags & showColourAtTop) != 0)
    {
        const auto current = getCurrentColour();
        // The colour is laid over both squares of the board, so a translucent one lets the pattern
        // show through and an opaque one hides it.
        g.fillCheckerBoard (previewArea.toFloat(), 10.0f, 10.0f,
                            juce::Colour (0xffdddddd).overlaidWith (current),
                            juce::Colour (0xffffffff).overlaidWith (current));
    }

    if ((flags & showSliders) != 0)
    {
        g.setColour (findColour (juce::ColourSelector::labelTextColourId));
        g.setFont (11.0f);
        // The visibility test leaves out the label of a hidden alpha slider.
        for (auto& slider : sliders)
            if (slider != nullptr && slider->isVisible())
                g.drawText (slider->getName() + ":", 0, slider->getY(), slider->getX() - 8, slider->getHeight(),
                            juce::Justification::centredRight, false);
    }
}

void SxColourSelectorBase::resized()
{
    const int swatchesPerRow = 8;
    const int swatchHeight = 22;
    const int numSliders = (flags & showAlphaChannel) != 0 ? 4 : 3;
    const int numSwatches = getNumSwatches();

    // Adding 7 rounds up to whole rows of eight: 9 swatches give 16 / 8 = 2 rows, 44 pixels plus
    // the gap.
    const int swatchSpace = numSwatches > 0 ? edgeGap + swatchHeight * ((numSwatches + 7) / swatchesPerRow) : 0;
    // The sliders get at most 30 percent of the height: four of them with gap 4 ask for 92, but at
    // height 300 they share 90.
    const int sliderSpace = (flags & showSliders) != 0 ? juce::jmin (22 * numSliders + edgeGap, proportionOfHeight (0.3f)) : 0;
    const int topSpace = (flags & showColourAtTop) != 0 ? juce::jmin (30 + edgeGap * 2, proportionOfHeight (0.2f)) : edgeGap;

    previewArea.setBounds (edgeGap, edgeGap, getWidth() - edgeGap * 2, topSpace - edgeGap * 2);

    int y = topSpace;

    if ((flags & showColourspace) != 0)
    {
        colourSpace->setBounds (colourSpaceBounds());
        hueSelector->setBounds (getWidth() - 40, 0, 40, colourSpace->getHeight());
        previewArea.setBounds (0, 7, 30, colourSpace->getHeight() - 14);
        // Counted from the bottom, as the square's size is fixed: height 300, gap 4, slider space
        // 90 and no swatches start the sliders at 206.
        y = getHeight() - edgeGap - sliderSpace - swatchSpace;
    }

    if ((flags & showSliders) != 0)
    {
        // At least 4, so that a slider keeps 2 pixels after the gap is taken off.
        const int sliderHeight = juce::jmax (4, sliderSpace / numSliders);
        for (int i = 0; i < numSliders; ++i)
        {
            sliders[i]->setBounds (proportionOfWidth (0.2f), y, proportionOfWidth (0.72f), sliderHeight - 2);
            y += sliderHeight;
        }
    }

    if (numSwatches > 0)
    {
        const int startX = 8, xGap = 4, yGap = 4;
        const int swatchWidth = (getWidth() - startX * 2) / swatchesPerRow;
        y += edgeGap;

        // Rebuilt only when the count differs, so an ordinary resize keeps the swatches and any
        // menu open on them.
        if (swatchComponents.size() != numSwatches)
        {
            swatchComponents.clear();
            for (int i = 0; i < numSwatches; ++i)
                addAndMakeVisible (swatchComponents.add (new SwatchComponent (*this, i)));
        }

        int x = startX;
        for (int i = 0; i < swatchComponents.size(); ++i)
        {
            swatchComponents.getUnchecked (i)->setBounds (x + xGap / 2, y + yGap / 2, swatchWidth - xGap, swatchHeight - yGap);
            // After the eighth swatch of a row (index 7, 15 and so on) the next one starts a new
            // row.
            if ((i + 1) % swatchesPerRow == 0)
            {
                x = startX;
                y += swatchHeight;
            }
            else
            {
                x += swatchWidth;
            }
        }
    }
}

//==============================================================================
void SxColourSelectorBase::sliderValueChanged (juce::Slider*)
{
    // Whichever slider moved, the colour is put together from all four; a hidden alpha slider
    // still supplies the value updateControls gave it.
    if (sliders[0] != nullptr)
        setCurrentColour (juce::Colour ((juce::uint8) sliders[0]->getValue(), (juce::uint8) sliders[1]->getValue(),
                                        (juce::uint8) sliders[2]->getValue(), (juce::uint8) sliders[3]->getValue()),
                          false);
}

void SxColourSelectorBase::sliderDragEnded (juce::Slider*)
{
    // The values are already stored by now; this only forces the message that ends the gesture.
    updateControls (true);
}
