/*
 * Builds a scrolling list of titled sections and clickable rows, and reports the chosen row's
 * number to the callback. buildList has to come first, since addSection and addItem do nothing
 * without the inner panel it makes. Both place their parts at a shared y position, cursor, then
 * move it down and enlarge the panel to fit. A row's number travels as its button's name, which
 * buttonClicked reads back. clearItems takes everything down and restores the starting layout, so
 * that buildList can run again.
 */
#include "app/online/SxProShareController.h"

#include "app/online/SxQuorProRecommendedApp.h"
#include "core/system/SharedRandom.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    // The caller must put the label into a parent that frees it. It lets clicks through, so that a
    // click on a row's text reaches the button beneath.
    juce::Label* shareLabel (const juce::String& text, float height)
    {
        auto* label = new juce::Label ("SxShareDialogButtonLabel", text);
        label->setFont (juce::Font (height, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    // The line is one pixel high, and a negative width from a narrow panel becomes 0.
    void addSeparator (juce::Component& parent, int x, int y, int w)
    {
        auto* separator = new SxImageComponent (juce::String());
        separator->setImage (getWidgetImage ("breaker-bar_share"), juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        parent.addAndMakeVisible (separator);
        separator->setBounds (x, y, juce::jmax (0, w), 1);
    }
}

SxProShareController::SxProShareController (SxProShareDialogCallback* cb) : callback (cb)
{
    setWantsKeyboardFocus (true);
}

SxProShareController::~SxProShareController()
{
    clearItems();
}

juce::Component* SxProShareController::getInner() const noexcept   { return inner; }

// Does not reset cursor or the rows, so clearItems must come before a second call.
void SxProShareController::buildList()
{
    built = true;
    scroller = std::make_unique<SxScroller> ("SxProShareControllerScroller");
    scroller->setComponentID ("scrollerComponent");
    addAndMakeVisible (scroller.get());
    // The bounds are set before the inner panel is made, because the panel takes its width from
    // the scroller and the rows take theirs from the panel.
    setRelativeBounds (*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->addMouseListener (this, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontalDrag = false;
    inner = new SxColorComponent();
    inner->setColour (makeColourWord (0, 255, 255, 255));
    inner->setSize (juce::jmax (1, scroller->getWidth()), cursor + 5);
    scroller->setViewedComponent (inner, true);
    inner->addMouseListener (scroller.get(), true);
    toFront (false);
    if (isShowing())
        grabKeyboardFocus();
}

// The first section starts at the top; a later one gets 15 pixels of space above it. With cursor
// at 8 the line is drawn at y 18, the next row starts at 23 and the panel becomes 28 high.
void SxProShareController::addSection (const juce::String& title)
{
    if (inner == nullptr)
        return;
    if (cursor != firstRow)
        cursor += 15;
    auto* label = shareLabel (title, 18.0f);
    inner->addAndMakeVisible (label);
    label->setBounds (margin - 15, cursor - 10, 260, 20);
    cursor += 10;
    addSeparator (*inner, 10, cursor, inner->getWidth() - 20);
    cursor += 5;
    inner->setSize (inner->getWidth(), cursor + 5);
}

// Adds one row and moves cursor down by rowHeight + 13, which is 45 pixels: a row at y 23 has its
// line at 60, and the next starts at 68. The panel ends 5 pixels below the new cursor.
void SxProShareController::addItem (const juce::String& name, const juce::Image& icon, int type)
{
    if (inner == nullptr)
        return;
    auto item = std::make_unique<ProShareObject>();
    item->name = name;
    item->icon = icon;
    item->type = type;
    items.push_back (std::move (item));

    // The type becomes the button's name, the only link from a click back to the row.
    auto* button = new SxImageButton (juce::String (type));
    // The same band serves all three states by opacity: 0 at rest, 0.9 under the mouse and 1 when
    // pressed.
    const auto band = getWidgetImage ("ShareTableButton_Down");
    button->setImages (false, true, false, band, 0.0f, {}, band, 0.9f, {}, band, 1.0f, {});
    button->addListener (this);
    inner->addAndMakeVisible (button);
    button->setBounds (margin, cursor, inner->getWidth() - 2 * margin, rowHeight);

    auto* iconView = new SxImageComponent (juce::String());
    iconView->setImage (icon, juce::RectanglePlacement::stretchToFit);
    iconView->setInterceptsMouseClicks (false, false);
    button->addAndMakeVisible (iconView);
    iconView->setBounds (5, 2, rowHeight - 4, rowHeight - 4);
    auto* label = shareLabel (name, 14.0f);
    button->addAndMakeVisible (label);
    label->setBounds (iconView->getRight() + 3, 7, 190, 20);

    addSeparator (*inner, margin + 3, cursor + rowHeight + 5, inner->getWidth() - margin - 13);
    const int y = cursor + 8 + rowHeight;
    cursor = y + 5;
    inner->setSize (inner->getWidth(), y + 10);
}

// Fewer than four programs are all shown in their own order; from four on, three are drawn at
// random. Row i gets the type 15050 + i, where i counts in shownRecommendedApps and not in
// recommendedApps.
void SxProShareController::addRecommendedApps()
{
    if (recommendedApps.empty())
        return;
    auto pool = recommendedApps;
    shownRecommendedApps.clear();
    if (pool.size() < 4)
        shownRecommendedApps = pool;
    else
        for (int i = 0; i < 3; ++i)
        {
            // With five programs left, a random 0.5 gives index 2. The limit keeps the index
            // inside the pool should the product round up to its size. Erasing the drawn entry
            // prevents a program from appearing twice.
            const auto index = juce::jlimit<size_t> (0, pool.size() - 1, (size_t) (systemRandomFloat() * (float) pool.size()));
            shownRecommendedApps.push_back (pool[index]);
            pool.erase (pool.begin() + (std::ptrdiff_t) index);
        }
    addSection ("Recommended Apps");
    for (size_t i = 0; i < shownRecommendedApps.size(); ++i)
        addItem (shownRecommendedApps[i]->productName, shownRecommendedApps[i]->icon, 15050 + (int) i);
}

// The rows' components were made with new and a juce::Component does not delete its children, so
// they have to go before the panel that holds them. Setting inner to null turns addSection and
// addItem into no-ops until the next buildList. The numbers repeat the starting values in the
// class and must change together with them.
void SxProShareController::clearItems()
{
    if (scroller != nullptr)
    {
        removeChildComponent (scroller.get());
        if (inner != nullptr)
            deleteOwnedChildren (*inner);
        scroller.reset();   // deletes the inner component
        inner = nullptr;
    }
    items.clear();
    rowHeight = 32;
    firstRow = 8;
    margin = 20;
    cursor = 8;
    built = false;
}

// Escape counts as handled even without a callback; other keys are passed on.
bool SxProShareController::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (callback != nullptr)
            callback->shareDialogClosed();
        return true;
    }
    return false;
}

void SxProShareController::buttonClicked (juce::Button* button)
{
    if (callback == nullptr || button == nullptr)
        return;
    // Answered on the next turn: the answer clears the rows, this button among them.
    const bool closes = button->getName() == "closeImage";
    // Read now, since the button may be gone when the call below runs. "closeImage" also reads as
    // 0, the type of the save row, so closes has to be tested before the type is used.
    const int type = button->getName().getIntValue();
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SxProShareController> (this), closes, type]
    {
        // The list may have been deleted, or its callback taken away, between the click and this
        // turn.
        if (safe == nullptr || safe->callback == nullptr)
            return;
        if (closes)
            safe->callback->shareDialogClosed();
        else
            safe->callback->shareActionChosen (type);
    });
}
