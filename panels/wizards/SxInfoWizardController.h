#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxImageButton;
class SxImageComponent;
class SxThreeImageButton;

/** A short series of tip pages (pictures that explain a feature) on a rounded
    floating panel over the main window, with arrow buttons, page dots, an optional
    "More Info..." button and a newsletter sign-up. It shows itself once per key
    (the user setting "SxInfoWizardControllerShouldOpen_" + key remembers that it
    was shown) unless forced, as the main component's modal overlay; a click on the
    last page, a click outside or a file drop ends it and it deletes itself. */
class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget,
                               public juce::TextEditor::Listener
{
public:
    /** The height of the bar under the page picture. */
    static constexpr int kBarHeight = 35;

    /** Shows the pages unless they were shown for the key before and force is off;
        the caller keeps no pointer (the panel deletes itself). The panel when shown,
        else null. */
    static SxInfoWizardController* open (const juce::Array<juce::Image>& pages, const juce::String& key, bool force,
                                         const juce::String& infoLink, juce::Point<int> pageSize, bool showInfoButton);

    ~SxInfoWizardController() override;

    /** The rounded outline follows the size. */
    virtual void updateShape();
    /** The current page's dot lit, the others dim. */
    virtual void updatePageDots();
    /** Sends the address in the e-mail field to the newsletter sign-up endpoint,
        records the sign-up and fades the sign-up controls out. */
    virtual void submitEmail();

    void paint (juce::Graphics& g) override;
    void resized() override                                   { updateShape(); }
    void mouseDown (const juce::MouseEvent& e) override;
    void inputAttemptWhenModal() override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    /** The page shown, from 0. */
    int getCurrentPage() const noexcept                      { return currentPage; }
    int getPageCount() const noexcept                        { return pages.size(); }

    juce::Array<juce::Image> pages;
    std::vector<SxImageComponent*> pageDots;                 ///< children of the dot holder
    int currentPage = 0;
    juce::Path outline;
    SxImageButton* rightButton = nullptr;                    ///< "rightButton", with two pages or more
    SxImageButton* leftButton = nullptr;                     ///< "leftButton", with two pages or more
    SxComponent* dotHolder = nullptr;                        ///< "wizardPageHolderComp"
    SxThreeImageButton* infoButton = nullptr;                ///< "urlButton", optional
    juce::String infoLink;
    /** A sign-up page's controls, supplied by whoever adds one: the e-mail field
        (its Return submits), the "submitButton" and a third control. */
    juce::TextEditor* emailField = nullptr;
    juce::Component* submitButton = nullptr;
    juce::Component* signUpExtra = nullptr;
    EaseComponentAnimator animator;

private:
    SxInfoWizardController (const juce::Array<juce::Image>& pages, const juce::String& infoLink,
                            juce::Point<int> pageSize, bool showInfoButton);
    void showPage (int page);
    void close();

    bool closing = false;
};

//==============================================================================
/** The newsletter request with an address and a message; its run sends it on its
    own thread, and sendNow on the calling one. */
class SxInfoWizardControllerEmailThread : public juce::Thread
{
public:
    SxInfoWizardControllerEmailThread (const juce::String& email, const juce::String& message);
    ~SxInfoWizardControllerEmailThread() override;

    void run() override                                       { sendNow(); }
    /** A GET of the endpoint with "email" and "message" as query parameters; the
        answer is read whole and dropped; without an endpoint nothing is sent. */
    void sendNow();

    juce::String email, message;
};

