/*
 * Checks the basic widgets for ownership, update order, modal behaviour, painting and animation
 * steps. Small helper types record what happens: one logs updates, one counts deletions and one
 * notes the state at the moment a listener is called. Deferred deletions are made to happen by
 * pumping the message loop, so the tests look at the state both before and after it. Painting is
 * checked by rendering a component to an image and reading single pixels.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/ActivityIndicator.h"
#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxInputCloseComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/SxUIComponent.h"

namespace
{
/** An updatable leaf that records the order of updates. */
struct Recorder : SxComponent
{
    // The log is shared by reference between all recorders of a test, which gives one common
    // order. It has to outlive them.
    Recorder (const juce::String& name, std::vector<juce::String>& log) : SxComponent (name), log (log) {}
    void update() override { log.push_back (getName()); }
    std::vector<juce::String>& log;
};

/** Counts its own deletion. */
struct Tracked : juce::Component
{
    explicit Tracked (int& deletions) : deletions (deletions) {}
    ~Tracked() override { ++deletions; }
    int& deletions;
};

// Notes the state during the call itself, because the order of events can't be told afterwards.
// stillModal starts as true, so a listener that is never called fails the check. The host is
// optional and is needed only for the event count.
struct ListenerSpy : SxModelInputCallback
{
    void modalInputAttempted (SxComponent* c) override
    {
        heard = c;
        stillModal = c->isCurrentlyModal();
        if (host != nullptr)
            eventsAtNotification = host->events.size();
    }
    SxComponent* heard = nullptr;
    bool stillModal = true;
    FakeWidgetHost* host = nullptr;
    size_t eventsAtNotification = 0;
};
} // namespace

TEST (SxComponent, DeletesItsChildrenLastFirstButDetachesOnesOwnedElsewhere)
{
    int deletions = 0;
    // Lives on the stack and is declared before the parent, so it is still there when the parent
    // is destroyed. If the parent deleted it, the count would be wrong and the object destroyed
    // twice.
    Tracked external (deletions);
    {
        SxComponent parent ("parent");
        auto* nested = new SxComponent ("nested");
        parent.addAndMakeVisible (nested);
        nested->addAndMakeVisible (new Tracked (deletions));
        parent.addAndMakeVisible (new Tracked (deletions));
        SxComponent::setOwnedElsewhere (external);
        parent.addAndMakeVisible (external);
    }
    EXPECT_EQ (deletions, 2);                       // the two owned leaves, once each
    EXPECT_EQ (external.getParentComponent(), nullptr);
}

TEST (SxComponent, DeleteWhenIdleDeletesOnTheNextTurnOrWithWhatIsStillWaiting)
{
    int deletions = 0;
    juce::Component parent;
    auto* closed = new Tracked (deletions);
    parent.addAndMakeVisible (closed);
    SxComponent::deleteWhenIdle (closed);
    EXPECT_EQ (closed->getParentComponent(), nullptr);   // off at once
    EXPECT_FALSE (closed->isVisible());
    EXPECT_EQ (deletions, 0);                            // a callback of its may be on the stack
    pumpMessages();
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (SxComponent::deleteComponentsWaitingForIdle(), 0);   // gone once, nothing left waiting

    // The loop ended before their turn (the program quit, a test ended): what waits
    // goes when the framework shuts down, and what their deletion hands over too.
    struct HandsOver : Tracked
    {
        // The child is handed over while its parent is being deleted, so new work arrives in the
        // middle of the clean-up.
        HandsOver (int& d, juce::Component* c) : Tracked (d), child (c) { addAndMakeVisible (child); }
        ~HandsOver() override { SxComponent::deleteWhenIdle (child); }
        juce::Component* child;
    };
    SxComponent::deleteWhenIdle (new Tracked (deletions));
    SxComponent::deleteWhenIdle (new HandsOver (deletions, new Tracked (deletions)));
    // Two components were waiting and the third joins when HandsOver is destroyed, so the clean-up
    // has to go on until nothing is left. With the one deleted earlier the total is 4.
    EXPECT_EQ (SxComponent::deleteComponentsWaitingForIdle(), 3);
    EXPECT_EQ (deletions, 4);
    pumpMessages();   // the posted deletions find nothing left
    EXPECT_EQ (deletions, 4);
}

TEST (SxComponent, ModalHookForwardsToTheListenerOnlyWhenSet)
{
    SxComponent c ("modal");
    c.modalInputHook();   // no listener: nothing happens

    ListenerSpy spy;
    c.modalInputListener = &spy;
    c.modalInputHook();
    EXPECT_EQ (spy.heard, &c);
}

TEST (SxUIComponent, UpdateReachesEveryUpdatableDescendantInWalkOrder)
{
    std::vector<juce::String> log;
    SxUIComponent page ("page");
    auto* a = new Recorder ("a", log);
    auto* b = new Recorder ("b", log);
    auto* plain = new juce::Component ("plain");
    page.addAndMakeVisible (a);
    page.addAndMakeVisible (plain);
    page.addAndMakeVisible (b);
    a->addAndMakeVisible (new Recorder ("a1", log));
    a->addAndMakeVisible (new Recorder ("a2", log));
    plain->addAndMakeVisible (new Recorder ("p1", log));
    auto* deep = new SxComponent ("deep");
    b->addAndMakeVisible (deep);
    deep->addAndMakeVisible (new Recorder ("b11", log));

    // Of the direct children b and a are logged first, as plain can't be updated. Then come the
    // subtrees of b (b11, below the silent deep), of plain (p1) and of a (a2, a1). Components that
    // can't be updated are passed through, not skipped with their children.
    page.update();
    // children last-first, then each child's subtree, last child first
    const std::vector<juce::String> expected { "b", "a", "b11", "p1", "a2", "a1" };
    EXPECT_EQ (log, expected);
    SxComponent::deleteOwnedChildren (*plain);   // a plain component does not delete its child
}

TEST (SxRoundedComponent, PathsFollowTheFlagsAndATinyShadowedPanelStillPaints)
{
    SxRoundedComponent plain ("plain", 7.9f, true, false, false, true);
    // The radius is cut to a whole number and not rounded, so 7.9 becomes 7.
    EXPECT_EQ (plain.cornerRadius, 7);
    plain.setSize (200, 120);
    EXPECT_EQ (plain.getBodyArea(), juce::Rectangle<float> (2, 2, 196, 116));
    EXPECT_EQ (plain.footerPath.getBounds(), juce::Rectangle<float> (25, 60, 150, 30));
    const auto image = paintToImage (plain);
    // The three samples lie in different bands: y = 40 between header and footer, y = 70 inside
    // the footer, which spans 60 to 90, and y = 10 in the header.
    EXPECT_EQ (image.getPixelAt (100, 40).getRed(), juce::Colour::greyLevel (0.21f).getRed());   // body
    EXPECT_EQ (image.getPixelAt (100, 70).getRed(), juce::Colour::greyLevel (0.24f).getRed());   // footer band
    EXPECT_EQ (image.getPixelAt (100, 10).getRed(), 77);                                          // header band

    SxRoundedComponent shadowed ("shadowed", 10.0f, false, false, true, false);
    shadowed.setSize (40, 40);
    // The shadow takes 30 pixels on each side, so 40 - 60 leaves nothing for the body. Painting
    // has to cope with that empty area.
    EXPECT_TRUE (shadowed.getBodyArea().isEmpty());
    const auto firstShadow = shadowed.shadowImage;
    ASSERT_TRUE (firstShadow.isValid());
    paintToImage (shadowed);

    shadowed.setSize (300, 200);    // the shadow is kept and stretched, not rebuilt
    // JUCE images are equal only when they share the same pixel data, so this fails if the shadow
    // was built again, even with identical pixels.
    EXPECT_EQ (shadowed.shadowImage, firstShadow);
    // 300 - 60 = 240 and 200 - 60 = 140, with the same margin of 30.
    EXPECT_EQ (shadowed.getBodyArea(), juce::Rectangle<float> (30, 30, 240, 140));
}

TEST (SxInputCloseComponent, ClickOutsideEndsTheOverlayTellsTheListenerThenGoesAway)
{
    FakeWidgetHost host;
    ListenerSpy spy;
    spy.host = &host;

    auto* overlay = new SxInputCloseComponent ("overlay");
    host.main.addAndMakeVisible (overlay);
    // The overlay deletes itself later, so the raw pointer must not be used after the pump. This
    // one turns null instead.
    juce::Component::SafePointer<juce::Component> watch (overlay);
    EXPECT_TRUE (overlay->isCurrentlyModal());
    ASSERT_EQ (host.events.size(), 1u);
    EXPECT_EQ (host.events[0], "begin:overlay");
    EXPECT_FALSE (host.isAlertSoundEnabled());

    overlay->modalInputListener = &spy;
    // Calls directly what JUCE calls when a click lands outside the modal component.
    overlay->inputAttemptWhenModal();

    EXPECT_EQ (spy.heard, overlay);
    EXPECT_FALSE (spy.stillModal);               // the overlay ended before the listener heard
    // Both begin and end were already logged when the listener was called, which proves the order.
    EXPECT_EQ (spy.eventsAtNotification, 2u);
    EXPECT_EQ (host.events.back(), "end:overlay");
    EXPECT_EQ (host.main.getNumChildComponents(), 0);   // off the screen at once

    pumpMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);           // and deleted once the click is over
}

TEST (SxLabel, TextWidthIsTheGlyphWidthPlusTheLeftInset)
{
    SxLabel label ("caption", "Crack Strength");
    EXPECT_EQ (label.getName(), "caption");
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (label.getFont(), "Crack Strength", 0, 0);
    // The count of -1 takes in all glyphs. The cast applies to the width alone, before the inset
    // is added: 87.6 becomes 87 and then 92.
    EXPECT_EQ (label.getTextWidth(), (int) glyphs.getBoundingBox (0, -1, true).getWidth() + 5);

    SxLabel empty ("empty", {});
    EXPECT_EQ (empty.getTextWidth(), 5);
}

TEST (ColourComponents, PaintTheirColoursOnlyAfterARepaint)
{
    SxColorComponent chip;
    chip.setSize (10, 10);
    EXPECT_EQ (paintToImage (chip).getPixelAt (5, 5), juce::Colours::white);
    // The colour word takes alpha first, so 255 makes the chip opaque and the other three are red,
    // green and blue.
    chip.setColour (makeColourWord (255, 81, 196, 212));
    EXPECT_EQ (paintToImage (chip).getPixelAt (5, 5), juce::Colour (81, 196, 212));

    ColorComponent plain;
    plain.colour = juce::Colour (32, 32, 32);
    plain.setSize (4, 4);
    EXPECT_EQ (paintToImage (plain).getPixelAt (1, 1), juce::Colour (32, 32, 32));

    SxNotificationCircleComponent badge;
    // All four parts are zero, yet a red disc is expected below. The disc therefore does not get
    // its colour from this value.
    badge.setColour (makeColourWord (0, 0, 0, 0));
    badge.setSize (40, 40);
    const auto image = paintToImage (badge);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);       // outside the circle
    EXPECT_GT (image.getPixelAt (6, 20).getRed(), 200);      // the red disc
}

TEST (BorderComponents, FrameColoursSitOnTheirLines)
{
    SxBorderComponent border (juce::Colour (255, 0, 0));
    border.setSize (20, 20);
    auto image = paintToImage (border);
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (255, 0, 0));
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colours::black);

    WhiteTurquoiseThickBorderComponent thick;
    thick.setSize (20, 20);
    image = paintToImage (thick);
    // Read from the edge inwards: white at x = 1, turquoise at x = 3, and nothing painted at x =
    // 5.
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (3, 10), juce::Colour (78, 191, 208));
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
}

TEST (ActivityIndicator, SixteenStepsMakeATurnAndAStillStyleStandsStill)
{
    juce::Component parent;
    ActivityIndicator spinner;
    parent.addAndMakeVisible (spinner);
    spinner.setBounds (65, 15, 100, 100);
    ASSERT_TRUE (spinner.spinnerImage.isValid());
    ASSERT_TRUE (spinner.stillImage.isValid());

    spinner.startSpinning();
    // The steps are made by hand, so the count does not depend on a timer.
    for (int i = 0; i < 4; ++i)
        spinner.advance();
    EXPECT_EQ (spinner.getStep(), 4);
    // Three steps of a sixteenth turn: the centre stays put.
    const auto centre = spinner.getBounds().toFloat().getCentre();
    // getBounds leaves the transform out, so this is the unrotated centre, (115, 65). It maps to
    // itself only if the rotation turns about that point.
    float x = centre.x, y = centre.y;
    spinner.getTransform().transformPoint (x, y);
    EXPECT_NEAR (x, centre.x, 1e-3);
    EXPECT_NEAR (y, centre.y, 1e-3);
    for (int i = 0; i < 12; ++i)
        spinner.advance();
    // 4 + 12 = 16 steps, which wraps round to 0.
    EXPECT_EQ (spinner.getStep(), 0);

    spinner.setIndicatorStyle (1);
    // In this style a step must leave the counter at 0, where the full turn above had brought it.
    spinner.advance();
    EXPECT_EQ (spinner.getStep(), 0);
    spinner.stopSpinning();
}
