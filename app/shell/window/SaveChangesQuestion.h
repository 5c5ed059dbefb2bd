#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GenericAppComponent;

/** The question before a painting with unsaved changes is thrown away (quitting,
    another photo replacing it), shown asynchronously over the main component:
    Save writes the painting (saveOrApplyImage) and goes on only once it was
    written, Don't Save goes on, Cancel keeps the window and the document as they
    are. A second ask while the question is up asks nothing more (the first one's
    way on stands). Message thread. */
class SaveChangesQuestion
{
public:
    explicit SaveChangesQuestion (GenericAppComponent& owner);

    /** Shows the question; goOn is what Don't Save, or a Save that wrote the
        painting, does next (nothing while the question is up). */
    void ask (std::function<void()> goOn);

    /** What the answer does (1 Save, 2 Don't Save, 0 Cancel). */
    void answer (int answerIndex);

    /** Whether the question is up. */
    bool isAsked() const noexcept                             { return asked; }

private:
    GenericAppComponent& owner;
    std::function<void()> pending;
    bool asked = false;

    JUCE_DECLARE_NON_COPYABLE (SaveChangesQuestion)
};
