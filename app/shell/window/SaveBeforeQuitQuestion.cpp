#include "app/shell/window/SaveBeforeQuitQuestion.h"

#include "app/shell/GenericAppComponent.h"
#include "core/store/ImagePersistence.h"

SaveBeforeQuitQuestion::SaveBeforeQuitQuestion (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

void SaveBeforeQuitQuestion::ask()
{
    if (asked)
        return;
    asked = true;
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (GenericAppComponent::kSaveBeforeQuitTitle)
                             .withMessage (GenericAppComponent::kSaveBeforeQuitMessage)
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

void SaveBeforeQuitQuestion::answer (int answerIndex)
{
    asked = false;
    if (answerIndex == 0)
        return;   // Cancel: the window and the document stay as they are
    // Save: quits only when the painting was written (a cancelled chooser or a
    // failed write keeps the document open).
    if (answerIndex == 1 && ! owner.saveOrApplyImage())
        return;
    ImagePersistence::deleteAppDataImageFile (ImagePersistence::kOriginalImageFileName);
    owner.quitProgram();
}
