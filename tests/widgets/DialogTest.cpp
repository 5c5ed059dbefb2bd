/*
 * Drives the two sliding dialogs through their whole life: constructed, they add themselves to the
 * host and slide in; answered, they slide out and delete themselves. The animator is advanced by
 * hand and posted messages are pumped, so no test waits for a slide. The naming dialog delivers
 * its text after it has gone from view, whereas the text dialog delivers it at once and then
 * slides away.
 */
#include "WidgetTestSupport.h"

#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/dialogs/SxNamingDialog.h"

namespace
{
struct Names : SxNamingDialogCallback
{
    void namingDialogFinished (const juce::String& name, SxNamingDialog* d) override
    {
        names.add (name);
        // Judged inside the callback, because the dialog is deleted soon afterwards and could not
        // be asked later.
        slidAwayAndEmpty = d != nullptr && d->getBottom() <= 0 && d->getNumChildComponents() == 0;
    }
    juce::StringArray names;
    bool slidAwayAndEmpty = false;
};

struct Texts : SxTextEditSimpleDialogCallback
{
    void textEditDone (const juce::String& text, SxTextEditSimpleDialog* d) override { texts.add (text); during = d; }
    juce::StringArray texts;
    SxTextEditSimpleDialog* during = nullptr;
};

/** Ends the slide in progress and lets the posted messages arrive. */
template <typename Dialog>
void finishSlide (Dialog& d)
{
    // Both steps are needed: the tick carries the slide past its end, and the pump delivers what
    // that end has posted.
    d.animator.processTickAfter (500);
    pumpMessages (40);
}
} // namespace

TEST (SxNamingDialog, TheNameArrivesOnceAfterTheDialogHasGone)
{
    FakeWidgetHost host;
    Names names;
    // The dialog deletes itself, so the test holds a pointer that turns null when that happens.
    juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("savePreset", &names, "Name your preset"));
    EXPECT_EQ (dialog->getParentComponent(), &host.main);
    // It starts at minus its height minus one: -(150 + 1) = -151, wholly above the host.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    EXPECT_EQ (host.events.back(), "begin:savePreset");
    EXPECT_EQ (dialog->doneButton->getBounds(), juce::Rectangle<int> (205, 97, 71, 22));

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));   // sliding in: ignored
    EXPECT_EQ (dialog->clickedButton, nullptr);
    finishSlide (*dialog);
    // At rest the top 25 pixels stay above the host's edge, leaving 125 in view.
    EXPECT_EQ (dialog->getY(), -25);

    dialog->nameBox->setText ("Evening Light", false);
    dialog->buttonClicked (dialog->doneButton);
    dialog->buttonClicked (dialog->doneButton);   // twice: one name
    EXPECT_EQ (host.events.back(), "end:savePreset");
    EXPECT_TRUE (names.names.isEmpty());   // not before the dialog has gone
    finishSlide (*dialog);
    // A further turn of the loop for messages posted while the previous ones were being handled.
    pumpMessages (40);
    EXPECT_EQ (names.names, juce::StringArray ({ "Evening Light" }));
    EXPECT_TRUE (names.slidAwayAndEmpty);
    EXPECT_EQ (dialog.getComponent(), nullptr);
}

TEST (SxNamingDialog, CancelNeverReachesTheCallback)
{
    FakeWidgetHost host;
    Names names;
    juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("savePreset", &names, "Name"));
    finishSlide (*dialog);
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // A letter is not consumed, even while the dialog is closing.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    finishSlide (*dialog);
    pumpMessages (40);
    EXPECT_TRUE (names.names.isEmpty());
    EXPECT_EQ (dialog.getComponent(), nullptr);
}

TEST (SxNamingDialog, TheNameBoxTakesThirtyNameCharacters)
{
    FakeWidgetHost host;
    Names names;
    auto* dialog = new SxNamingDialog ("n", &names, "Name");
    struct Case { const char* typed; const char* kept; };
    // Characters outside the allowed set are dropped one by one and the rest close up, so
    // "a:b\c*d?" becomes "abcd". The last case is cut at 30: 26 letters and the digits 0 to 3.
    const Case cases[] = {
        { "Evening Light_2-b", "Evening Light_2-b" },
        { "../../etc/passwd", "etcpasswd" },            // no dots or slashes: a name, never a path
        { "a:b\\c*d?", "abcd" },
        { "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123" },
    };
    for (const auto& c : cases)
    {
        dialog->nameBox->clear();
        // Inserting at the caret passes through the box's input filter as typing does.
        dialog->nameBox->insertTextAtCaret (c.typed);
        EXPECT_EQ (dialog->nameBox->getText(), c.kept) << c.typed;
    }
    // This dialog was never answered, so it does not delete itself.
    delete dialog;
}

TEST (SxTextEditSimpleDialog, DoneReportsAtOnceAndTheDialogEndsAfterItsSlide)
{
    FakeWidgetHost host;
    Texts texts;
    juce::Component::SafePointer<SxTextEditSimpleDialog> dialog (
        new SxTextEditSimpleDialog ("signatureText", &texts, "Anna", juce::Font (20.0f), true));
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -201, 400, 200));
    EXPECT_EQ (dialog->editor->getText(), "Anna");
    EXPECT_EQ (dialog->doneButton->getY(), 148);
    finishSlide (*dialog);

    dialog->editor->setText ("Anna K.", false);
    dialog->buttonClicked (dialog->doneButton);
    ASSERT_EQ (texts.texts, juce::StringArray ({ "Anna K." }));   // at once, before the slide
    // The callback receives the dialog while it still exists, before the slide out begins.
    EXPECT_EQ (texts.during, dialog.getComponent());
    EXPECT_EQ (host.events.back(), "begin:signatureText");   // the overlay ends after the slide
    finishSlide (*dialog);
    EXPECT_EQ (host.events.back(), "end:signatureText");
    EXPECT_EQ (dialog.getComponent(), nullptr);

    juce::Component::SafePointer<SxTextEditSimpleDialog> silent (
        new SxTextEditSimpleDialog ("t", nullptr, "", juce::Font (14.0f), false));
    finishSlide (*silent);
    silent->buttonClicked (silent->doneButton);   // no callback: nothing reported
    finishSlide (*silent);
    EXPECT_EQ (silent.getComponent(), nullptr);
    // Still the one text from the first dialog.
    EXPECT_EQ (texts.texts.size(), 1);
}
