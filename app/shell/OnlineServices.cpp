#include "app/shell/OnlineServices.h"

#include "app/online/OnlineServiceSettings.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/ui/MainUserInterface.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/panels/SxMainMenuButton.h"

OnlineServices::~OnlineServices()
{
    stop();
}

void OnlineServices::build()
{
    juce::PropertiesFile* settings = owner.getSettings();
    newsController = std::make_unique<SxNewsController>();
    owner.addAndMakeVisible (newsController.get());
    setRelativeBounds (*newsController, "0, 0, 0, 0");
    newsController->callback = this;
    newsController->settings = OnlineServiceSettings::read (settings);
    newsController->bundleIdentifier = owner.getBundleIdentifier();
    notificationHost = std::make_unique<SxAdvertisementClass>();
    owner.addAndMakeVisible (notificationHost.get());
    setRelativeBounds (*notificationHost, "0, 0, 0, 0");
    notificationHost->callback = this;
    notificationHost->settings = OnlineServiceSettings::read (settings);
    notificationHost->bundleIdentifier = owner.getBundleIdentifier();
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
    MainUserInterface* ui = owner.getUserInterface();
    if (ui == nullptr || ui->newsButton == nullptr)
        return;
    ui->newsButton->setVisible (total != 0);
    ui->newsButton->setCount (unviewed);
}

void OnlineServices::openUrl (const juce::String& url)
{
    owner.openUrl (url);
}
