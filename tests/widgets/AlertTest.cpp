/*
 * Drives the alert components through their life on a fake host: they appear, accept a click,
 * report to a callback and delete themselves. No test waits for real time; each calls
 * timerCallback with the number of the step that is due and checks the interval set for the next.
 * The host logs when an overlay begins and ends, and Reports collects what the callback receives.
 * Alerts are created with new and watched through a SafePointer, which turns null once the alert
 * is deleted.
 */
#include "WidgetTestSupport.h"

#include "widgets/dialogs/SxAlertComponent.h"

namespace
{
// Keeps bare pointers, so an entry may be read only while its component lives. The tests look at
// the entries before they let the alert delete itself.
struct Reports : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { seen.push_back (c); }
    std::vector<juce::Component*> seen;
};

// Searches direct children only. The result is null if no child has the name, or if the first one
// that has it is not a button.
juce::Button* findButton (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<juce::Button*> (child);
    return nullptr;
}
} // namespace

TEST (SxAlertComponent, SlidesInSettlesAndReportsOnceAfterOk)
{
    FakeWidgetHost host;
    Reports reports;
    juce::Component::SafePointer<SxAlertComponent> alert (new SxAlertComponent ("alert", "Saved", "Your painting was saved.", &reports));
    EXPECT_EQ (alert->getParentComponent(), &host.main);
    // The alert centres itself, 100 + 600 + 100 in a window 800 wide. Its bottom edge is at -1, so
    // it starts just out of sight above the top.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -201, 600, 200));
    EXPECT_EQ (host.events.back(), "begin:alert");
    EXPECT_TRUE (host.alertSound);

    auto* ok = findButton (*alert, "sxAlertDoneButton");
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (251, 149, 97, 31));   // 300 - 48.5, rounded down

    alert->buttonClicked (ok);   // still sliding in: ignored
    // Timer 2 is the one a click on OK starts, so its absence shows that the early click had no
    // effect.
    EXPECT_FALSE (alert->isTimerRunning (2));
    alert->animator.processTickAfter (300);
    // The animator has to finish the slide before timer 1 marks the alert as settled. From then on
    // clicks count.
    alert->timerCallback (1);
    EXPECT_EQ (alert->getY(), -25);
    host.main.setSize (1000, 600);   // stays centred
    EXPECT_EQ (alert->getX(), 200);

    alert->buttonClicked (ok);
    alert->buttonClicked (ok);   // a second quick click changes nothing
    // Timer 2 reports and timer 3 deletes. The report comes at half the time of the deletion, so
    // the receiver still gets a living alert.
    EXPECT_EQ (alert->getTimerInterval (2), 300);
    EXPECT_EQ (alert->getTimerInterval (3), 600);
    alert->timerCallback (2);
    EXPECT_EQ (host.events.back(), "end:alert");
    ASSERT_EQ (reports.seen.size(), 1u);
    EXPECT_EQ (reports.seen[0], alert.getComponent());
    alert->timerCallback (3);
    pumpMessages();
    EXPECT_EQ (alert.getComponent(), nullptr);
}

TEST (SxPluginAlertComponent, ApplyQuitAndCancelReportTheirOwnWay)
{
    // A reportTimer of 0 means that the report is made within the click itself. reported names the
    // component handed to the callback: the button for Apply and Quit, the alert for Cancel.
    // deleted tells whether the alert removes itself through timer 3.
    struct Case { const char* button; int reportTimer; const char* reported; bool deleted; };
    const Case cases[] = {
        { "pluginQuitAlertApplyButton", 0, "pluginQuitAlertApplyButton", false },
        { "pluginQuitAlertQuitButton", 20, "pluginQuitAlertQuitButton", false },
        { "pluginQuitAlertCancelButton", 2, "quitAlert", true },
    };
    for (const auto& c : cases)
    {
        FakeWidgetHost host;
        Reports reports;
        juce::Component::SafePointer<SxPluginAlertComponent> alert (
            new SxPluginAlertComponent ("quitAlert", "Plugin is active", "Would you like to Quit or Apply?", &reports));
        EXPECT_EQ (alert->applyButton->getBounds(), juce::Rectangle<int> (600 - 97 - 30, 135, 97, 31));
        // Apply starts at 600 - 97 - 30 = 473, so Quit has to end at 463.
        EXPECT_EQ (alert->quitButton->getRight() + 10, alert->applyButton->getX());
        EXPECT_EQ (alert->cancelButton->getX(), 194);

        alert->animator.processTickAfter (300);
        alert->timerCallback (1);
        alert->buttonClicked (findButton (*alert, c.button));
        EXPECT_EQ (host.events.back(), "end:quitAlert") << c.button;   // the overlay ends at the click
        if (c.reportTimer != 0)
        {
            EXPECT_TRUE (reports.seen.empty());
            EXPECT_EQ (alert->getTimerInterval (c.reportTimer), 300);
            alert->timerCallback (c.reportTimer);
        }
        ASSERT_EQ (reports.seen.size(), 1u) << c.button;
        EXPECT_EQ (reports.seen[0]->getName(), c.reported);
        if (c.deleted)
        {
            alert->timerCallback (3);
            pumpMessages();
            EXPECT_EQ (alert.getComponent(), nullptr);
        }
        else
        {
            EXPECT_FALSE (alert->isTimerRunning (3));
            delete alert.getComponent();   // the receiver ends it
        }
    }
}

TEST (SxAlertFadeMessage, FadesInStaysFadesOutAndOnlyTheDimmedAreaDismisses)
{
    FakeWidgetHost host;
    Reports reports;
    juce::Component::SafePointer<SxAlertFadeMessage> message (new SxAlertFadeMessage ("fade", "Saved", &reports, 400, nullptr));
    EXPECT_EQ (message->getBounds(), host.main.getLocalBounds());
    EXPECT_EQ (message->getAlpha(), 0.0f);
    message->timerCallback (1);
    // Each timer starts the next: 1 ends the fade-in and begins the stay, 2 begins the fade-out
    // with the 400 given to the constructor, and 3 deletes the message.
    EXPECT_EQ (message->getTimerInterval (2), 1900);
    message->timerCallback (2);
    EXPECT_EQ (message->getTimerInterval (3), 400);
    message->timerCallback (3);
    pumpMessages();
    EXPECT_EQ (message.getComponent(), nullptr);

    juce::Component::SafePointer<SxAlertFadeMessage> second (new SxAlertFadeMessage ("fade", "Saved", &reports, 400, nullptr));
    auto* card = second->getChildComponent (0);
    const auto now = juce::Time::getCurrentTime();
    // The position is the same for both presses. Only the event's component differs, and that is
    // what separates the card from the dimmed area.
    auto press = [&] (juce::Component& on)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now, { 5.0f, 5.0f }, now, 1, false);
    };
    second->mouseDown (press (*card));   // on the card: nothing
    pumpMessages();
    ASSERT_NE (second.getComponent(), nullptr);
    second->mouseDown (press (*second));
    pumpMessages();
    EXPECT_EQ (second.getComponent(), nullptr);
    EXPECT_TRUE (reports.seen.empty());
}
