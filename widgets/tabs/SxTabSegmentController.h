#pragma once

#include "widgets/base/SxComponent.h"

#include <memory>
#include <vector>

class SxMainTabController;
class SxTabSegmentButton;
class SxTabTextAnimationComponent;

/** The bar of tab buttons, one per page, with a dark marker behind the selected
    one; a click selects the page and shows its title in a short-lived bubble. The
    bar owns its buttons from addSegment on, and the bubble of the last click (a
    new click's bubble replaces it). */
class SxTabSegmentController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxTabSegmentController();

    /** Deletes the title bubble, the tab buttons first to last, then the remaining children. */
    ~SxTabSegmentController() override;

    /** Listens to the button, names it with its index and appends it. */
    virtual void addSegment (SxTabSegmentButton* button);
    /** Marks the segment (an index past the count does nothing); with report, the
        main tab controller selects the page (remembered when asked). */
    virtual void selectSegment (int index, bool report, bool remember);
    /** Deletes every button and the container. */
    virtual void clearSegments();
    /** Lays the buttons out in a container (once) and selects the first. */
    virtual void buildSegments();

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    /** The buttons in order (owned). */
    const std::vector<SxTabSegmentButton*>& getSegments() const noexcept { return segments; }

    bool centred = true;                                        ///< the container is centred
    int segmentSpacing = 14;                                    ///< gap between buttons
    bool onlyWithTwoOrMore = true;                              ///< shown only with two or more segments
    juce::Colour markerColour { 52, 52, 52 };                   ///< behind the selected button
    juce::Colour backgroundColour { juce::Colour (255, 255, 255).withAlpha ((juce::uint8) 0) };
    SxMainTabController* mainTabController = nullptr;           ///< not owned
    SxComponent* container = nullptr;                           ///< holds the buttons
    SxTabSegmentButton* selectedSegment = nullptr;              ///< null when none

private:
    std::vector<SxTabSegmentButton*> segments;
    std::unique_ptr<SxTabTextAnimationComponent> titleBubble;
};
