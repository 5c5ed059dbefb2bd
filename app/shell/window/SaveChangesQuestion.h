#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The question before a painting with unsaved changes is thrown away (quitting,
    another photo replacing it), shown asynchronously over the main component:
    Save writes the painting and goes on only once it was written, Don't Save goes
    on, Cancel keeps the window and the document as they are. A second ask while
    the question is up asks nothing more (the first one's way on stands). Message
    thread. */
class SaveChangesQuestion
{
public:
    /** The question is shown over parent (and answered only while parent exists);
        save writes the painting and answers whether it was written; mustAsk answers
        whether throwing the painting away must be asked first (unsaved changes, and
        a person at a window to answer). */
    SaveChangesQuestion (juce::Component& parent, std::function<bool()> save, std::function<bool()> mustAsk);

    /** Shows the question; goOn is what Don't Save, or a Save that wrote the
        painting, does next (nothing while the question is up). */
    void ask (std::function<void()> goOn);

    /** Whether throwing the painting away must be asked first now. */
    bool isNeeded() const                                     { return mustAsk != nullptr && mustAsk(); }

    /** Runs goOn after asking when the question is needed (Save runs it once the
        painting was written, Don't Save runs it, Cancel keeps the document and its
        undo steps as they were); at once when it is not. */
    void askIfNeeded (std::function<void()> goOn);

    /** What the answer does (1 Save, 2 Don't Save, 0 Cancel). */
    void answer (int answerIndex);

    /** The question's title and text. */
    static constexpr const char* kTitle = "Save Changes?";
    static constexpr const char* kMessage = "You have unsaved changes. Would you like to save?";

    /** Whether the question is up. */
    bool isAsked() const noexcept                             { return asked; }

private:
    juce::Component& parent;
    std::function<bool()> save, mustAsk;
    std::function<void()> pending;
    bool asked = false;

    JUCE_DECLARE_NON_COPYABLE (SaveChangesQuestion)
};
