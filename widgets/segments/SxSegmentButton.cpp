/*
 * Draws one segment of a bar from three pictures and holds the selection logic that a row of them
 * shares. A bar makes its buttons through createAt, which picks the end or inner kind by position,
 * and moves the choice through choose. When painting, the base class names the centre picture
 * itself and asks the kind for its two caps.
 */
#include "widgets/segments/SxSegmentButton.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/WidgetImages.h"

SxSegmentButton::SxSegmentButton (const juce::String& name)
    : juce::Button (name)
{
    setName (name);
    repaint();
}

SxSegmentButton* SxSegmentButton::createAt (int index, int count, juce::Component* bar)
{
    SxSegmentButton* button = nullptr;
    const juce::String name (index);
    // The first place is tested before the last, so a bar of one segment gets the left kind.
    if (index == 0)
        button = new SxSegmentLeftButton (name);
    else if (index == count - 1)
        button = new SxSegmentRightButton (name);
    else
        button = new SxSegmentCenterButton (name);
    button->owner = bar;
    return button;
}

void SxSegmentButton::choose (const std::vector<SxSegmentButton*>& bar, size_t index, SxSegmentButton*& chosen)
{
    auto* target = bar[index];
    if (target->selected)
        return;
    // chosen is the bar's own pointer, passed by reference. One button at a time stays selected
    // only while that pointer names the button whose flag is set, so code that sets the flag
    // directly must keep both in step.
    if (chosen != nullptr)
    {
        chosen->selected = false;
        chosen->repaint();
    }
    target->selected = true;
    target->repaint();
    chosen = target;
}

int SxSegmentButton::indexOfSelected (const std::vector<SxSegmentButton*>& bar)
{
    for (size_t i = 0; i < bar.size(); ++i)
        if (bar[i]->selected)
            return (int) i;
    return -1;
}

SxSegmentButton::~SxSegmentButton()
{
    SxComponent::deleteOwnedChildren (*this);
}

void SxSegmentButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const bool small = getHeight() < 27;
    float opacity = 1.0f;
    if (owner != nullptr && ! owner->isEnabled())
        opacity = 0.4f;
    const bool chosen = isButtonDown || selected;
    // This tests selected rather than chosen, so a button that is merely held down stays dimmed.
    if (selected && staysBrightWhenSelected())
        opacity = 1.0f;

    juce::String leftName, rightName;
    getSliceNames (small, chosen, leftName, rightName);
    const juce::String centreName = juce::String (small ? "seg_small_center" : "seg_phone_center") + (chosen ? "_active" : "");

    g.setOpacity (opacity);
    const int w = getWidth(), h = getHeight();
    auto draw = [&] (const juce::String& name, int x, int width)
    {
        // A picture that is not valid is skipped, as is the centre of a button 12 px wide or less.
        const auto image = getWidgetImage (name);
        if (image.isValid() && width > 0)
            g.drawImage (image, x, 0, width, h, 0, 0, image.getWidth(), image.getHeight());
    };
    // The caps keep 6 px each and the centre stretches: at 50 px wide it covers 6 to 44.
    draw (centreName, 6, w - 12);
    draw (leftName, 0, 6);
    draw (rightName, w - 6, 6);
}

void SxSegmentLeftButton::getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const
{
    const juce::String set = small ? "seg_small_L_" : "seg_phone_L_";
    // The active names take a hyphen here and an underscore in the other two kinds; pictures are
    // fetched by these exact names, so making them uniform would ask for different ones.
    left = set + (chosen ? "left-active" : "left");
    right = set + (chosen ? "right-active" : "right");
}

void SxSegmentCenterButton::getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const
{
    const juce::String set = small ? "seg_small_C_" : "seg_phone_C_";
    left = set + (chosen ? "left_active" : "left");
    right = set + (chosen ? "right_active" : "right");
}

void SxSegmentRightButton::getSliceNames (bool small, bool chosen, juce::String& left, juce::String& right) const
{
    const juce::String set = small ? "seg_small_R_" : "seg_phone_R_";
    left = set + (chosen ? "left_active" : "left");
    right = set + (chosen ? "right_active" : "right");
}
