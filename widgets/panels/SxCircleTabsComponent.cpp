/*
 * Shows page dots inside a centred holder. buildTabs needs a non-zero width and creates the holder
 * and dots; setSelectedTab then swaps pictures on the existing dots. Later rebuilds go through
 * setTabCount, which removes the old holder first.
 */
#include "widgets/panels/SxCircleTabsComponent.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

SxCircleTabsComponent::SxCircleTabsComponent (int tabCount)
    : count (tabCount)
{
}

void SxCircleTabsComponent::buildTabs()
{
    if (getWidth() == 0)
        return;

    dots.clear();
    const juce::Image normal = getWidgetImage ("swipe_dot_normal");
    const juce::Image active = getWidgetImage ("swipe_dot_active");

    // Each dot takes half its picture width plus a 5 px gap: three 20 px pictures give 3 x 15 =
    // 45.
    const int w = count * (active.getWidth() / 2 + 5);
    const int h = normal.getHeight() / 2 + 3;
    holder = new SxComponent ("circleTabHolderComponent");
    sxAddAndMakeVisible (holder);
    setRelativeBounds (*holder, juce::String::formatted ("(parent.width / 2) - %d, (parent.height / 2) - %d, left + %d, top + %d",
                                                         w / 2, h / 2, w, h));

    int x = 0;
    for (int i = 0; i < count; ++i)
    {
        auto* dot = new SxImageComponent ({});
        dot->setImage (i == 0 ? active : normal, juce::RectanglePlacement::stretchToFit);
        dot->setBounds (x, 0, active.getWidth() / 2, active.getHeight() / 2);
        holder->addAndMakeVisible (dot);
        dots.push_back (dot);
        x += dot->getWidth() + 5;
    }
}

void SxCircleTabsComponent::setSelectedTab (int index)
{
    const juce::Image normal = getWidgetImage ("swipe_dot_normal");
    const juce::Image active = getWidgetImage ("swipe_dot_active");
    // An index outside the row leaves all dots unlit.
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setImage ((int) i == index ? active : normal, juce::RectanglePlacement::stretchToFit);
}

void SxCircleTabsComponent::setTabCount (int newCount)
{
    // Dots go before their parent, while the holder they detach from still exists. The rebuild
    // lights the first dot again, so reapply any other selection.
    for (auto* dot : dots)
        delete dot;
    dots.clear();
    count = newCount;
    delete holder;
    holder = nullptr;
    buildTabs();
}
