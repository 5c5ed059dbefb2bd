#pragma once

#include "LocalHttpServer.h"

#include "app/online/OnlineServiceSettings.h"
#include "widgets/callout/SxCallOutBox.h"
#include "core/formats/SxPropertySet.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/pictures/WidgetPictures.h"
#include "../../support/BuildPaths.h"
#include "../../support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

/** A temporary application-data folder (VELMORIA_APPDATA_DIR) for one case. */
class TemporaryAppData
{
public:
    TemporaryAppData()
    {
        if (const char* old = std::getenv ("VELMORIA_APPDATA_DIR"))
            previous = old, hadPrevious = true;
        folder.createDirectory();
        setenv ("VELMORIA_APPDATA_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryAppData()
    {
        if (hadPrevious)
            setenv ("VELMORIA_APPDATA_DIR", previous.toRawUTF8(), 1);
        else
            unsetenv ("VELMORIA_APPDATA_DIR");
        folder.deleteRecursively();
    }
    juce::File folder { juce::File::createTempFile ("online-appdata") };

private:
    juce::String previous;
    bool hadPrevious = false;
};

/** The main component as the online pieces see it: a 1200 x 800 component with
    a products button and a news button in its top bar; overlays are recorded. */
class OnlineTestHost : public SxWidgetHost
{
public:
    OnlineTestHost()
    {
        registerWidgetPictures();
        main.setBounds (0, 0, 1200, 800);
        products.setName ("productsButton");
        news.setName ("newsButton");
        main.addAndMakeVisible (products);
        main.addAndMakeVisible (news);
        products.setBounds (1158, 1, 32, 30);
        news.setBounds (524, 1, 32, 30);
        setWidgetHost (this);
    }
    ~OnlineTestHost() override
    {
        setWidgetHost (nullptr);
    }

    juce::Component* getMainComponent() override { return &main; }
    juce::PropertiesFile* getUserSettings() override { return settings.get(); }
    void beginModalOverlay (juce::Component& c, bool) override { overlays.push_back ("begin:" + c.getName()); ++openOverlays; }
    void endModalOverlay (juce::Component* c) override
    {
        overlays.push_back ("end:" + (c != nullptr ? c->getName() : juce::String ("none")));
        --openOverlays;
    }
    void controlChanged (juce::Component*) override {}
    bool isAlertSoundEnabled() override { return false; }

    juce::Component main;
    juce::TextButton products, news;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::vector<juce::String> overlays;
    int openOverlays = 0;
};

/** Settings that point every service at the server, with a short time-out. */
inline OnlineServiceSettings settingsFor (const LocalHttpServer& server)
{
    OnlineServiceSettings s;
    s.newsService = server.base();
    s.notificationService = server.base();
    s.newsletterSignupAddress = server.base() + "/newsletter/signup";
    s.crashReportAddress = server.base() + "/crash/upload";
    s.recommendedAppsList = server.base() + "/apps/list";
    s.timeoutMs = 400;
    s.answerLimitBytes = 1 << 20;
    return s;
}

/** A property-set XML document of the pairs. */
inline std::string plistDocument (const std::vector<std::pair<juce::String, juce::String>>& pairs)
{
    SxPropertySet set;
    for (const auto& [key, value] : pairs)
        set.setString (key, value);
    return set.createXml()->toString().toStdString();
}

/** A w x h PNG of one colour, with a caption when one is given. */
inline std::string pngBytes (int w, int h, juce::Colour colour, const juce::String& caption = {})
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (colour);
        if (caption.isNotEmpty())
        {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font ((float) h * 0.22f, juce::Font::bold));
            g.drawFittedText (caption, image.getBounds().reduced (w / 12, h / 8), juce::Justification::centred, 2);
        }
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}

/** True when the request carries the program's two extra header lines, exactly. */
inline bool hasExtraHeaderLines (const LocalHttpServer::Request& r, const juce::String& authority)
{
    const std::string host = ("Host: " + authority + " ").toStdString();
    const std::string connection = "Connection : keep - alive";
    bool sawHost = false, sawConnection = false;
    for (const auto& line : r.headerLines)
    {
        sawHost = sawHost || line == host;
        sawConnection = sawConnection || line == connection;
    }
    return sawHost && sawConnection;
}

/** Every request the server got carries the two lines. */
inline void expectExtraHeaderLinesOnEveryRequest (const LocalHttpServer& server)
{
    const auto all = server.requests();
    EXPECT_FALSE (all.empty());
    for (const auto& r : all)
        EXPECT_TRUE (hasExtraHeaderLines (r, server.authority())) << r.method << " " << r.target << "\n" << r.head;
}

/** Writes a picture for a person to look at. */
inline juce::File writeShot (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (juce::String (VELMORIA_ONLINE_SHOTS_DIR));
    folder.createDirectory();
    const juce::File file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
