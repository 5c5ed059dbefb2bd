/*
 * Shows a series of picture pages as a modal panel in the main window and lets the user step
 * through them, follow a link or submit an e-mail address. open decides whether the panel is due,
 * builds it, marks its key as shown and hands it to the widget host as an overlay. Arrow buttons
 * and clicks on the picture change pages through showPage, which keeps currentPage, the arrows and
 * the dots in step. A click on the last page, outside input and a file drop all end in close,
 * whose closing flag makes later clicks do nothing.
 */
#include "panels/wizards/SxInfoWizardController.h"
#include "panels/wizards/WizardPictures.h"

#include "app/online/OnlineRequest.h"
#include "app/online/OnlineServiceSettings.h"
#include "app/online/SxEmailSignupDialog.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/dialogs/SxAlertComponent.h"

namespace
{
    const juce::String shouldOpenPrefix ("SxInfoWizardControllerShouldOpen_");

    // Null without a widget host; open then treats the pages as not yet shown.
    juce::PropertiesFile* userSettings()
    {
        auto* host = getWidgetHost();
        return host != nullptr ? host->getUserSettings() : nullptr;
    }

    /** A page dot, lit or dim: the table's picture, else a drawn one. */
    juce::Image dotPicture (bool lit)
    {
        juce::Image image = getWidgetImage (lit ? "BlueButton" : "BlueButtonDisabled");
        return image.isValid() ? image : WizardPictures::drawPageDot (lit);
    }

    SxImageButton* arrowButton (const juce::String& name, const juce::String& image)
    {
        auto* button = new SxImageButton (name);
        button->setComponentID (name);
        juce::Image normal = getWidgetImage (image), down = getWidgetImage (image + "_down");
        // One missing picture replaces both, so that the normal and pressed states always come
        // from the same set.
        if (! normal.isValid() || ! down.isValid())
        {
            normal = WizardPictures::drawArrow (name == "rightButton", false);
            down = WizardPictures::drawArrow (name == "rightButton", true);
        }
        // The pressed picture also serves for hovering, at 0.8 opacity instead of 1.
        button->setImages (true, true, true, normal, 1.0f, {}, down, 0.8f, {}, down, 1.0f, {}, 0.0f);
        return button;
    }
}

//==============================================================================
SxInfoWizardController* SxInfoWizardController::open (const juce::Array<juce::Image>& pages, const juce::String& key,
                                                      bool force, const juce::String& infoLink,
                                                      juce::Point<int> pageSize, bool showInfoButton)
{
    // A key without a stored value reads true, so the first call for it shows the panel.
    auto* settings = userSettings();
    const bool shouldOpen = settings == nullptr || settings->getBoolValue (shouldOpenPrefix + key, true);
    if (! force && ! shouldOpen)
        return nullptr;
    // The constructor uses the host and its main component unchecked, so both must be known to
    // exist before it runs.
    auto* host = getWidgetHost();
    if (host == nullptr || host->getMainComponent() == nullptr)
        return nullptr;

    auto* controller = new SxInfoWizardController (pages, infoLink, pageSize, showInfoButton);
    // An empty string reads back as false, which is what stops the next unforced call. It is
    // written only once a panel exists, so a call that found no main component leaves the key due;
    // a forced showing uses the key up as well.
    if (settings != nullptr)
        settings->setValue (shouldOpenPrefix + key, juce::var (juce::String()));
    host->beginModalOverlay (*controller, false);
    return controller;
}

SxInfoWizardController::SxInfoWizardController (const juce::Array<juce::Image>& p, const juce::String& link,
                                                juce::Point<int> pageSize, bool showInfoButton)
    : SxComponent ("SxInfoWizardController"), pages (p), infoLink (link)
{
    auto* host = getWidgetHost();
    host->getMainComponent()->addAndMakeVisible (this);
    // The 340 and 230 are fixed, so the top left corner does not depend on pageSize: with
    // effectControlComponent.left at 1200 the panel starts at x = 600 - 340 = 260. The 35 written
    // into the expression has to stay equal to kBarHeight, which paint and mouseDown subtract to
    // find the picture area.
    setRelativeBounds (*this, "((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + "
                                  + juce::String (pageSize.x) + ", top + " + juce::String (pageSize.y) + " + 35");
    // Falls back to the plain page size when the expressions gave no usable area.
    if (getWidth() <= 0 || getHeight() <= 0)
        setSize (pageSize.x, pageSize.y + kBarHeight);
    repaint();

    const int count = pages.size();
    if (count >= 2)
    {
        // Dots are 9 wide and start every 19 pixels, so the last one ends at 19 * (count - 1) + 9.
        // Five pages give 85, with the last dot from 76 to 85.
        const int n = count * 19 - 10;
        dotHolder = new SxComponent ("wizardPageHolderComp");
        addAndMakeVisible (dotHolder);
        setRelativeBounds (*dotHolder, juce::String::formatted ("(parent.width / 2) - (%d / 2), parent.height - %d, left + %d, top + %d",
                                                                n, kBarHeight, n, kBarHeight));
        for (int i = 0; i < count; ++i)
        {
            auto* dot = new SxImageComponent (juce::String::formatted ("PageButton%d", i));
            dot->setImage (dotPicture (i == 0));
            dot->setInterceptsMouseClicks (false, false);
            dotHolder->addAndMakeVisible (dot);
            setRelativeBounds (*dot, juce::String::formatted ("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
            pageDots.push_back (dot);
        }

        // The name doubles as the component ID that buttonClicked compares, so the two strings
        // must change together.
        rightButton = arrowButton ("rightButton", "ui_arrow-right");
        rightButton->addListener (this);
        addAndMakeVisible (rightButton);
        setRelativeBounds (*rightButton, juce::String::formatted ("parent.width - 51, parent.height - %d, left + 41, top + 30", kBarHeight));

        leftButton = arrowButton ("leftButton", "ui_arrow-left");
        leftButton->addListener (this);
        addAndMakeVisible (leftButton);
        setRelativeBounds (*leftButton, juce::String::formatted ("10, parent.height - %d, left + 41, top + 30", kBarHeight));
        // The panel opens on page 0, which has nothing before it; showPage takes over this state
        // from the first page change.
        leftButton->setEnabled (false);
    }

    // The product's information page is offered only when it has an address.
    const bool linkLeadsSomewhere = infoLink.isNotEmpty()
                                    && ! (infoLink.equalsIgnoreCase ("infoPage") && host->getProductInfoPageAddress().isEmpty());
    if (showInfoButton && linkLeadsSomewhere)
    {
        infoButton = new SxThreeImageButton ("urlButton", "More Info...", false);
        infoButton->setComponentID ("urlButton");
        infoButton->addListener (this);
        addAndMakeVisible (infoButton);
        // The button spans width - 161 to width - 61, which leaves 10 pixels before the right
        // arrow at width - 51. Integer division puts its top 17 + 14 = 31 pixels above the bottom
        // edge.
        setRelativeBounds (*infoButton, juce::String::formatted ("parent.width - 51 - 100 - 10, parent.height - %d, left + 100, top + 23",
                                                                 kBarHeight / 2 + 14));
    }
    updateShape();
}

SxInfoWizardController::~SxInfoWizardController()
{
    animator.cancelAllAnimations (false);
    // A panel with fewer than two pages has no arrows, hence the null check.
    for (auto* b : { rightButton, leftButton })
        if (b != nullptr)
            b->removeListener (this);
}

//==============================================================================
void SxInfoWizardController::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.saveState();
    // The clip cuts the page's corners to the rounded outline.
    g.reduceClipRegion (outline);
    g.fillAll (juce::Colour::greyLevel (0.23f));
    if (juce::isPositiveAndBelow (currentPage, pages.size()) && pages[currentPage].isValid())
        g.drawImage (pages[currentPage], juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) (getHeight() - kBarHeight)),
                     juce::RectanglePlacement::stretchToFit);
    // The clip has to go before the outline is stroked, or the outer half of the 3 pixel line
    // would be cut off.
    g.restoreState();
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (3.0f));
}

void SxInfoWizardController::updateShape()
{
    repaint();
    const auto b = getLocalBounds().toFloat();
    outline.clear();
    // The inset of 2 leaves room for the 1.5 pixels of stroke that fall outside the path. Sizes
    // below 4 give an empty rectangle instead of a negative one.
    outline.addRoundedRectangle (b.getX() + 2.0f, b.getY() + 2.0f, juce::jmax (b.getWidth() - 4.0f, 0.0f),
                                 juce::jmax (b.getHeight() - 4.0f, 0.0f), 10.0f);
}

void SxInfoWizardController::updatePageDots()
{
    for (size_t i = 0; i < pageDots.size(); ++i)
        pageDots[i]->setImage (dotPicture ((int) i == currentPage));
}

// Does no range check of its own: callers pass an index they have already tested against pages.
// With three pages, page 2 disables the right arrow and page 0 the left one.
void SxInfoWizardController::showPage (int page)
{
    currentPage = page;
    if (leftButton != nullptr)
        leftButton->setEnabled (currentPage > 0);
    if (rightButton != nullptr)
        rightButton->setEnabled (currentPage < pages.size() - 1);
    updatePageDots();
    repaint();
}

void SxInfoWizardController::buttonClicked (juce::Button* button)
{
    if (button == nullptr || closing)
        return;
    // currentPage and pages are public and may have been changed from outside; with no pages the
    // index becomes 0.
    currentPage = juce::jlimit (0, juce::jmax (0, pages.size() - 1), currentPage);
    const juce::String id = button->getComponentID();
    if (id == "rightButton")
    {
        if (currentPage < pages.size() - 1)
            showPage (currentPage + 1);
    }
    else if (id == "leftButton")
    {
        if (currentPage > 0)
            showPage (currentPage - 1);
    }
    else if (id == "urlButton")
    {
        if (auto* host = getWidgetHost())
        {
            if (infoLink.equalsIgnoreCase ("infoPage"))
                host->openProductInfoPage();
            else
                host->openUrl (infoLink);
        }
    }
    else if (id == "submitButton")
        submitEmail();
}

void SxInfoWizardController::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the bar below the picture do not turn pages: with a 400 pixel page the panel is
    // 435 high and any y above 400 is ignored.
    if (closing || e.y > getHeight() - kBarHeight)
        return;
    if (currentPage < pages.size() - 1)
        showPage (currentPage + 1);
    else
        close();
}

// JUCE calls this when the user clicks or types outside the modal component.
void SxInfoWizardController::inputAttemptWhenModal()
{
    close();
}

void SxInfoWizardController::close()
{
    if (closing)
        return;
    // Set before the overlay ends, so that a nested call to close returns at once and the deletion
    // is requested a single time.
    closing = true;
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
    // close runs inside this object's own mouse and drop callbacks, so it must not delete the
    // object directly.
    deleteWhenIdle (this);
}

bool SxInfoWizardController::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* host = getWidgetHost();
    return host != nullptr && host->isInterestedInFileDrag (files);
}

void SxInfoWizardController::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Fetched before close; after it only locals and arguments are used, since the panel is on its
    // way out.
    auto* host = getWidgetHost();
    close();
    if (host != nullptr)
        host->filesDropped (files, x, y);
}

void SxInfoWizardController::textEditorReturnKeyPressed (juce::TextEditor&)
{
    grabKeyboardFocus();
    juce::Component::unfocusAllComponents();
    submitEmail();
}

// Reached from the submit button and from Return in the e-mail field; does nothing on a panel
// without that field.
void SxInfoWizardController::submitEmail()
{
    if (emailField == nullptr)
        return;
    auto* host = getWidgetHost();
    const juce::String message = host != nullptr ? host->getApplicationFolderName() : juce::String();
    SxInfoWizardControllerEmailThread request (emailField->getText(), message);
    // Called directly, so the request runs on the calling thread and the object's own thread is
    // never started.
    request.sendNow();

    if (auto* settings = userSettings())
        settings->setValue ("SxInfoWizardPageSignedUp", true);
    new SxAlertFadeMessage ("sxInfoWizardFadeMessage", "Registered", nullptr, 800, this);
    // The cast gives the list one common pointer type. The button and the third control are
    // optional, hence the null check.
    for (auto* c : { static_cast<juce::Component*> (emailField), submitButton, signUpExtra })
        if (c != nullptr)
            animator.fadeOut (c, 1000);
}

//==============================================================================
SxInfoWizardControllerEmailThread::SxInfoWizardControllerEmailThread (const juce::String& e, const juce::String& m)
    : juce::Thread ("SxInfoWizardControllerEmailThread"), email (e), message (m)
{
}

SxInfoWizardControllerEmailThread::~SxInfoWizardControllerEmailThread()
{
    // Waits up to 10 seconds for a running request, because run uses this object's strings;
    // returns at once if the thread was never started.
    stopThread (10000);
}

void SxInfoWizardControllerEmailThread::sendNow()
{
    // The same request, address, time-out and answer limit as the newsletter
    // sign-up dialog's.
    const auto settings = OnlineServiceSettings::read (userSettings());
    const juce::String url = newsletterSignupUrl (settings.newsletterSignupAddress, email, message);
    if (url.isNotEmpty())
        OnlineRequest::get (url, { settings.timeoutMs, settings.answerLimitBytes });
}
