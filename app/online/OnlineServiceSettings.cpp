/*
 * Fills the online settings from the user's properties file, falling back to the struct's own
 * defaults when there is no host or no file. Callers get a copy, so later changes to the file do
 * not reach it.
 */
#include "app/online/OnlineServiceSettings.h"

#include "widgets/base/SxWidgetHost.h"

OnlineServiceSettings OnlineServiceSettings::read (const juce::PropertiesFile* settings)
{
    OnlineServiceSettings s;
    if (settings == nullptr)
        return s;
    auto text = [settings] (const char* key) { return settings->getValue (key).trim(); };
    // Spaces go first, since a trailing one would shield the slashes; "a/b// " becomes "a/b".
    s.newsService = text (kNewsService).trimCharactersAtEnd ("/");
    s.notificationService = text (kNotificationService).trimCharactersAtEnd ("/");
    s.newsletterSignupAddress = text (kNewsletterSignupAddress);
    s.crashReportAddress = text (kCrashReportAddress);
    s.recommendedAppsList = text (kRecommendedAppsList);
    s.socialNetworkPage = text (kSocialNetworkPage);
    s.newsletterPage = text (kNewsletterPage);
    s.supportMailAddress = text (kSupportMailAddress);
    s.productInfoPage = text (kProductInfoPage);
    s.makerProductsPage = text (kMakerProductsPage);
    // A time-out of at least 50 ms and at most 2 minutes; an answer of at most 64 MB.
    s.timeoutMs = juce::jlimit (50, 120000, settings->getIntValue (kTimeout, s.timeoutMs));
    s.answerLimitBytes = juce::jlimit (1024, 64 << 20, settings->getIntValue (kAnswerLimit, s.answerLimitBytes));
    return s;
}

OnlineServiceSettings OnlineServiceSettings::current()
{
    auto* host = getWidgetHost();
    return read (host != nullptr ? host->getUserSettings() : nullptr);
}
