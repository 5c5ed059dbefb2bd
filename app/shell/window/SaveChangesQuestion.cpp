#include "app/shell/window/SaveChangesQuestion.h"

#include "app/shell/GenericAppComponent.h"

SaveChangesQuestion::SaveChangesQuestion (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

void SaveChangesQuestion::ask (std::function<void()> goOn)
{
    if (asked)
        return;
    asked = true;
    pending = std::move (goOn);
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (GenericAppComponent::kSaveChangesTitle)
                             .withMessage (GenericAppComponent::kSaveChangesMessage)
                             .withButton ("Save")
                             .withButton ("Don't Save")
                             .withButton ("Cancel")
                             .withAssociatedComponent (&owner);
    // The question lives as long as the component that owns it.
    juce::AlertWindow::showAsync (options, [this, safe = juce::Component::SafePointer<juce::Component> (&owner)] (int result)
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
    if (answerIndex == 1 && ! owner.saveOrApplyImage())
        return;
    if (goOn)
        goOn();
}
