#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

/** The question before quitting with unsaved changes, shown asynchronously over
    the main component: Save writes the painting (saveOrApplyImage) and quits once
    it was written, Don't Save quits, Cancel keeps the window and the document.
    A second ask while the question is up asks nothing more. Message thread. */
class SaveBeforeQuitQuestion
{
public:
    explicit SaveBeforeQuitQuestion (GenericAppComponent& owner);

    /** Shows the question (nothing while it is up). */
    void ask();

    /** What the answer does (1 Save, 2 Don't Save, 0 Cancel). */
    void answer (int answerIndex);

    /** Whether the question is up. */
    bool isAsked() const noexcept                             { return asked; }

private:
    GenericAppComponent& owner;
    bool asked = false;

    JUCE_DECLARE_NON_COPYABLE (SaveBeforeQuitQuestion)
};
