/*
 * Builds a row of image buttons with text labels, one of them shown as selected. Segments are
 * first collected by addSegment; layoutSegments then sizes them, hands them to the container and
 * selects the first, so it has to run before they can be seen or clicked. A button's name holds
 * its index, by which a click finds its segment, selects it and tells the callback. The selected
 * segment shows its down image in every state while its own images wait in savedImages.
 */
#include "presets/browser/PresetSegmentController.h"

#include "widgets/base/SxColorComponent.h"
#include "widgets/base/WidgetImages.h"

namespace
{
    constexpr const char* kLabelId = "SxTiledButtonsLabel";
}

PresetSegmentController::PresetSegmentController (bool shouldCentre) : centred (shouldCentre) {}

PresetSegmentController::~PresetSegmentController()
{
    // The labels hang on the segments, which the container (an owning SxComponent)
    // deletes with itself; segments never laid out go with `pending`.
    for (auto* segment : segments)
        if (auto* label = labelOf (*segment))
            delete label;
    // This has to come after the loop, which reaches the labels through segment pointers that are
    // no longer valid once the container is gone.
    delete container;
}

void PresetSegmentController::giveImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                                          const juce::Image& down)
{
    // The images stretch to the button's size without keeping their proportions, which lets one
    // image serve segments of different widths. The last value makes pixels less than half opaque
    // ignore the mouse.
    button.setImages (false, true, false, normal, 1.0f, {}, over, 1.0f, {}, down, 1.0f, {}, 0.5f);
}

// Gives null for a segment that layoutSegments has not yet provided with a label.
juce::Label* PresetSegmentController::labelOf (juce::ImageButton& button)
{
    for (auto* child : button.getChildren())
        if (child->getComponentID() == kLabelId)
            return dynamic_cast<juce::Label*> (child);
    return nullptr;
}

void PresetSegmentController::addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                          const juce::String& name)
{
    auto button = std::make_unique<juce::ImageButton> ("newButton");
    giveImages (*button, normal, over, down);
    segments.push_back (button.get());
    pending.push_back (std::move (button));
    segmentNames.add (name);
    // The first segment sets the default width for all: a normal image 300 wide gives 150.
    if (segments.size() == 1)
        defaultSegmentWidth = normal.getWidth() / 2;
    // The height is read at the time of adding, so the controller needs its size before the last
    // segment is added.
    segmentHeight = getHeight();
}

void PresetSegmentController::layoutSegments()
{
    const juce::Font font (14.0f, juce::Font::plain);
    segmentWidths.clear();
    for (int k = 0; k < (int) segments.size(); ++k)
    {
        int w = defaultSegmentWidth;
        // With a default of 150, a text of 140 widens the segment to 172, while a text of 80
        // leaves it at 150.
        if (fitToLabels)
            w = juce::jmax (w, font.getStringWidth (segmentNames[k]) + 32);
        segmentWidths.push_back (w);
    }

    if (container == nullptr)
    {
        auto* transparent = new ColorComponent();
        container = transparent;
        addAndMakeVisible (container);
    }
    const int total = totalWidth();
    setRelativeBounds (*container, "0, 0, left + " + juce::String (total) + ", top + parent.height");

    int x = 0;
    for (int k = 0; k < (int) segments.size(); ++k)
    {
        auto* button = segments[(size_t) k];
        button->setName (juce::String (k));
        button->setBounds (x, 0, segmentWidths[(size_t) k], segmentHeight);
        // selectSegment takes the listener off the selected segment, so a repeated layout has to
        // register it again; removing first keeps the registration single.
        button->removeListener (this);
        button->addListener (this);
        if (button->getParentComponent() != container)
        {
            container->addAndMakeVisible (button);
            // The container owns the button from here on, so the unique_ptr must let go of it or
            // the button would be deleted twice.
            for (auto& owned : pending)
                if (owned.get() == button)
                    owned.release();
        }
        button->toFront (false);

        juce::Label* label = labelOf (*button);
        if (label == nullptr)
        {
            label = new juce::Label ("SxTiledButtonsLabel", segmentNames[k]);
            label->setComponentID (kLabelId);
            label->setFont (font);
            label->setJustificationType (juce::Justification::centred);
            label->setInterceptsMouseClicks (false, false);
            button->addAndMakeVisible (label);
        }
        label->setColour (juce::Label::textColourId, normalTextColour);
        // The label may be wider than its segment: on one of 150 it reaches 20 pixels past each
        // side, so the text is not squeezed to the segment's width.
        label->setSize (juce::jmax (segmentWidths[(size_t) k], 190), 23);
        label->setCentrePosition (segmentWidths[(size_t) k] / 2, segmentHeight / 2);
        x += segmentWidths[(size_t) k];
    }
    pending.clear();

    if (centred)
        setRelativeBounds (*container, "(parent.width - " + juce::String (total) + ") / 2, 0, left + " + juce::String (total)
                                           + ", top + parent.height");
    selectedSegment = nullptr;
    selectSegment (0);
}

void PresetSegmentController::selectSegment (int index)
{
    if (index < 0 || index >= (int) segments.size())
        return;
    if (selectedSegment != nullptr)
    {
        // The old segment gets its images back before the new one's are saved. When the same
        // segment is selected again, this order keeps savedImages from being filled with three
        // down images.
        giveImages (*selectedSegment, savedImages[0], savedImages[1], savedImages[2]);
        selectedSegment->removeListener (this);
        selectedSegment->addListener (this);
        if (auto* label = labelOf (*selectedSegment))
            label->setColour (juce::Label::textColourId, normalTextColour);
    }
    auto* segment = segments[(size_t) index];
    savedImages[0] = segment->getNormalImage();
    savedImages[1] = segment->getOverImage();
    savedImages[2] = segment->getDownImage();
    giveImages (*segment, savedImages[2], savedImages[2], savedImages[2]);
    if (auto* label = labelOf (*segment))
        label->setColour (juce::Label::textColourId, selectedTextColour);
    // Without the listener a further click on the selected segment does nothing. The callback is
    // not told here, so a selection made by code stays silent.
    segment->removeListener (this);
    selectedSegment = segment;
}

int PresetSegmentController::getSelectedIndex() const
{
    for (int k = 0; k < (int) segments.size(); ++k)
        if (segments[(size_t) k] == selectedSegment)
            return k;
    return -1;
}

int PresetSegmentController::segmentWidth (int index) const
{
    return index >= 0 && index < (int) segmentWidths.size() ? segmentWidths[(size_t) index] : defaultSegmentWidth;
}

// An index equal to the number of segments gives the full width, which is how totalWidth uses it.
int PresetSegmentController::segmentOffset (int index) const
{
    int x = 0;
    for (int k = 0; k < index; ++k)
        x += segmentWidth (k);
    return x;
}

int PresetSegmentController::totalWidth() const
{
    return segmentOffset ((int) segments.size());
}

int PresetSegmentController::widestSegment() const
{
    int widest = defaultSegmentWidth;
    for (int k = 0; k < (int) segments.size(); ++k)
        widest = juce::jmax (widest, segmentWidth (k));
    return widest;
}

void PresetSegmentController::enablementChanged()
{
    enabled = isEnabled();
}

void PresetSegmentController::buttonClicked (juce::Button* button)
{
    if (! enabled || button == nullptr)
        return;
    const int index = button->getName().getIntValue();
    // A name that is no number reads as 0, so only the pointer comparison rejects a button that
    // does not belong to that index.
    if (index < 0 || index >= (int) segments.size() || segments[(size_t) index] != button)
        return;
    // Selecting first means that getSelectedIndex already gives the new segment inside the
    // callback.
    selectSegment (index);
    if (callback != nullptr)
        callback->segmentChosen (index, this, button);
}
