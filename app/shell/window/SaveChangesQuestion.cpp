#include "app/shell/window/SaveChangesQuestion.h"


SaveChangesQuestion::SaveChangesQuestion (juce::Component& parentToUse, std::function<bool()> saveToUse,
                                          std::function<bool()> mustAskToUse)
    : parent (parentToUse), save (std::move (saveToUse)), mustAsk (std::move (mustAskToUse))
{
}

void SaveChangesQuestion::askIfNeeded (std::function<void()> goOn)
{
    if (isNeeded())
        ask (std::move (goOn));
    else if (goOn)
        goOn();
}

void SaveChangesQuestion::ask (std::function<void()> goOn)
{
    if (asked)
        return;
    asked = true;
    pending = std::move (goOn);
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (kTitle)
                             .withMessage (kMessage)
                             .withButton ("Save")
                             .withButton ("Don't Save")
                             .withButton ("Cancel")
                             .withAssociatedComponent (&parent);
    // The question lives as long as the component that owns it.
    juce::AlertWindow::showAsync (options, [this, safe = juce::Component::SafePointer<juce::Component> (&parent)] (int result)
                                  {
                                      if (safe != nullptr)
                                          answer (result);
                                  });
}

void SaveChangesQuestion::answer (int answerIndex)
{
    asked = false;
    const std::function<void()> goOn = std::exchange (pending, nullptr);
    if (answerIndex == 0)
        return;   // Cancel: the window and the document stay as they are
    // Save goes on only when the painting was written (a cancelled chooser or a
    // failed write keeps the document).
    if (answerIndex == 1 && (save == nullptr || ! save()))
        return;
    if (goOn)
        goOn();
}
