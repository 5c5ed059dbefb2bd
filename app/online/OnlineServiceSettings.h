#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Where the maker's web service lives and how long and how much the program
    waits for it: user settings, one key each. An empty address turns its service
    off (no request is made); no address is built into the program.

    The newsletter sign-up address (kNewsletterSignupAddress) is shared by every
    place that signs a person up for the newsletter. */
struct OnlineServiceSettings
{
    static constexpr const char* kNewsService              = "newsServiceAddress";
    static constexpr const char* kNotificationService      = "notificationServiceAddress";
    static constexpr const char* kNewsletterSignupAddress  = "newsletterSignupAddress";
    static constexpr const char* kCrashReportAddress       = "crashReportAddress";
    static constexpr const char* kRecommendedAppsList      = "recommendedAppsListAddress";
    static constexpr const char* kSocialNetworkPage        = "socialNetworkPage";
    static constexpr const char* kNewsletterPage           = "newsletterPage";
    static constexpr const char* kSupportMailAddress       = "supportMailAddress";
    static constexpr const char* kProductInfoPage          = "productInfoPage";
    static constexpr const char* kMakerProductsPage        = "makerProductsPage";
    static constexpr const char* kTimeout                  = "onlineTimeoutMs";
    static constexpr const char* kAnswerLimit              = "onlineAnswerLimitBytes";

    /** Scheme and host (and port) of the news list, e.g. "https://news.example.com". */
    juce::String newsService;
    /** Scheme and host (and port) of the product notifications. */
    juce::String notificationService;
    /** The full address the newsletter sign-up is sent to (its query is added). */
    juce::String newsletterSignupAddress;
    /** The full address crash reports are posted to. */
    juce::String crashReportAddress;
    /** The full address of the recommended-programs list document. */
    juce::String recommendedAppsList;
    /** Pages opened in the browser and the support mail address. A control that
        would open an empty one is not offered ("Follow Us", Help > Quorvan Info,
        Help > Quorvan Products and the Products button). */
    juce::String socialNetworkPage, newsletterPage, supportMailAddress;
    /** The product's information page and the maker's products page. */
    juce::String productInfoPage, makerProductsPage;
    /** Longest wait for one request, connection included, in milliseconds. */
    int timeoutMs = 15000;
    /** Largest answer read; a longer one counts as failed. */
    int answerLimitBytes = 8 << 20;

    /** The values a settings file holds (defaults for missing keys; null: all defaults). */
    static OnlineServiceSettings read (const juce::PropertiesFile* settings);

    /** The values of the main component's user settings (defaults without one).
        Message thread. */
    static OnlineServiceSettings current();
};
