/*
 * Makes and connects the two online objects, and passes their reports on to the news button and
 * the link function. Both objects get this one as their callback and become children of the parent
 * in build. Before build and after stop their pointers are null, and the calls that need them do
 * nothing.
 */
#include "app/shell/OnlineServices.h"

#include "app/online/OnlineServiceSettings.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/panels/SxMainMenuButton.h"

OnlineServices::OnlineServices (juce::Component& parentToUse, std::function<void (const juce::String&)> openLinkToUse)
    : parent (parentToUse), openLink (std::move (openLinkToUse))
{
}

OnlineServices::~OnlineServices()
{
    // Both objects call back into this one, so they go while it is still whole. After an earlier
    // stop the pointers are already null and this has no effect.
    stop();
}

// A second call replaces both objects, and the assignments delete the earlier ones. The button is
// stored first, so a count reported by the new controller can already reach it.
void OnlineServices::build (juce::PropertiesFile* settings, const juce::String& bundleIdentifier, SxNotifyButton* button)
{
    newsButton = button;
    newsController = std::make_unique<SxNewsController>();
    parent.addAndMakeVisible (newsController.get());
    setRelativeBounds (*newsController, "0, 0, 0, 0");
    newsController->callback = this;
    newsController->settings = OnlineServiceSettings::read (settings);
    newsController->bundleIdentifier = bundleIdentifier;
    notificationHost = std::make_unique<SxAdvertisementClass>();
    parent.addAndMakeVisible (notificationHost.get());
    setRelativeBounds (*notificationHost, "0, 0, 0, 0");
    notificationHost->callback = this;
    notificationHost->settings = OnlineServiceSettings::read (settings);
    notificationHost->bundleIdentifier = bundleIdentifier;
}

void OnlineServices::startNews()
{
    if (newsController != nullptr)
        newsController->startNews();
}

void OnlineServices::showProductNotifications()
{
    if (notificationHost != nullptr)
        notificationHost->showNotifications();
}

void OnlineServices::newsButtonClicked (juce::Component* button)
{
    if (newsController != nullptr)
        newsController->controlChanged (button);
}

void OnlineServices::stop()
{
    newsController.reset();
    notificationHost.reset();
}

void OnlineServices::newsCountChanged (int total, int unviewed)
{
    // The safe pointer also turns null when the button is deleted elsewhere, so a late count is
    // dropped.
    if (newsButton == nullptr)
        return;
    // Visibility follows the total, not the unseen count: 5 items with 0 unseen keep the button on
    // show with a count of 0.
    newsButton->setVisible (total != 0);
    newsButton->setCount (unviewed);
}

void OnlineServices::openUrl (const juce::String& url)
{
    if (openLink != nullptr)
        openLink (url);
}

juce::String OnlineServices::getMakerProductsPageAddress (juce::PropertiesFile* settings)
{
    return OnlineServiceSettings::read (settings).makerProductsPage;
}

void OnlineServices::openMakerProductsPage (juce::PropertiesFile* settings)
{
    const juce::String address = getMakerProductsPageAddress (settings);
    // Calling an empty std::function throws, hence the second test.
    if (address.isNotEmpty() && openLink != nullptr)
        openLink (address);
}
