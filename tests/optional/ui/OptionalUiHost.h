#pragma once

// A small window that stands in for the application's main component while the
// ready pieces are created and driven as their callers would: it is the widget
// host (modal overlays, user settings in a temporary folder); its main component
// keeps the current canvas tool, as the application's does, and is the parent of
// call-outs and overlays. It has the control column ("effectControlComponent")
// and the preset bar ("presetControlComponent") that slide-in panels are placed
// against.

#include "layers/LayerCallback.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/PictureFiles.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/pictures/WidgetPictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class OptionalUiHost : public SxWidgetHost
{
public:
    /** The main component: it paints a plain dark ground, as the canvas area would,
        and keeps the current canvas tool, as the application's main component does. */
    struct MainArea : public juce::Component,
                      public LayerCallback
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (58, 62, 68)); }

        void repaintCanvas() override {}
        void pushUndoState() override                         { ++undoSnapshots; }
        SxImageRgbaBytes* getWorkingImage() override          { return workingImage; }
        void selectTool (LayerTool* tool) override            { currentTool = tool; toolChoices.push_back (tool); }
        LayerTool* getCurrentTool() override                  { return currentTool; }

        LayerTool* currentTool = nullptr;
        std::vector<LayerTool*> toolChoices;
        SxImageRgbaBytes* workingImage = nullptr;   ///< the document's picture (not owned)
        int undoSnapshots = 0;
    };

    explicit OptionalUiHost (int width = 1200, int height = 800)
        : window ("Optional UI host", juce::Colours::black, 0)
    {
        registerWidgetPictures();
        folder = juce::File::createTempFile ("optional-ui");
        folder.createDirectory();
        juce::PropertiesFile::Options options;
        options.applicationName = "settings";
        options.filenameSuffix = ".xml";
        options.folderName = folder.getFullPathName();
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("settings.xml"), options);

        main.setSize (width, height);
        presetBar.setComponentID ("presetControlComponent");
        main.addAndMakeVisible (presetBar);
        setRelativeBounds (presetBar, "0, parent.height - 120, left + parent.width, top + 120");
        controlColumn.setComponentID ("effectControlComponent");
        controlColumn.setName ("effectControlComponent");
        main.addAndMakeVisible (controlColumn);
        setRelativeBounds (controlColumn, "parent.width - 256, 34, left + 256, presetControlComponent.top");

        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (0);
        window.setContentNonOwned (&main, true);
        window.setTopLeftPosition (20, 20);
        window.addToDesktop (0);
        window.setVisible (true);
        setWidgetHost (this);
    }

    ~OptionalUiHost() override
    {
        SxComponent::deleteComponentsWaitingForIdle();
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        setWidgetHost (nullptr);
        window.clearContentComponent();
        window.removeFromDesktop();
        settings.reset();
        folder.deleteRecursively();
    }

    //==============================================================================
    juce::Component* getMainComponent() override              { return &main; }
    juce::PropertiesFile* getUserSettings() override          { return settings.get(); }
    bool isAlertSoundEnabled() override                       { return false; }

    void beginModalOverlay (juce::Component& c, bool) override
    {
        events.push_back ("begin:" + c.getName());
        c.enterModalState (false, nullptr, false);
    }

    void endModalOverlay (juce::Component* c) override
    {
        events.push_back ("end:" + (c != nullptr ? c->getName() : juce::String ("none")));
        if (c != nullptr && c->isCurrentlyModal (false))
            c->exitModalState (0);
    }

    //==============================================================================
    /** The window's content as the screen shows it, also written as a PNG under
        build/screenshots/optional_ui/ for a person to look at. */
    juce::Image screenshot (const juce::String& name)
    {
        const auto picture = main.createComponentSnapshot (main.getLocalBounds(), true, 1.0f);
       #if defined (VELMORIA_OPTIONAL_UI_SHOTS)
        const juce::File dir (VELMORIA_OPTIONAL_UI_SHOTS);
        dir.createDirectory();
        EXPECT_TRUE (savePngFile (picture, dir.getChildFile (name + ".png")));
       #else
        juce::ignoreUnused (name);
       #endif
        return picture;
    }

    /** Runs the message loop for a moment (posted calls and deletions). */
    static void pump (int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds (a timer's tick, a posted
        call) or the time is up; whether it holds. On a busy machine a timer fires
        late, so a test waits for what the tick does, not for a fixed moment. */
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    /** A mouse event at a point of the component (as a click of the left button). */
    static juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, bool dragged = false)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at,
                                 juce::Time::getCurrentTime(), 1, dragged);
    }

    juce::DocumentWindow window;
    MainArea main;
    juce::Component presetBar, controlColumn;
    juce::File folder;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::vector<juce::String> events;
};

/** A help picture of our own: a blue-to-green card with a title and a framed hint. */
inline juce::Image makeHelpPicture (int width, int height, const juce::String& text)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    juce::Graphics g (picture);
    g.setGradientFill (juce::ColourGradient (juce::Colour (40, 90, 170), 0.0f, 0.0f,
                                             juce::Colour (60, 160, 110), (float) width, (float) height, false));
    g.fillRoundedRectangle (picture.getBounds().toFloat(), 24.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) height / 8.0f, juce::Font::bold));
    g.drawText (text, picture.getBounds().reduced (20), juce::Justification::centred);
    g.drawRoundedRectangle (picture.getBounds().reduced (12).toFloat(), 16.0f, 4.0f);
    return picture;
}

/** Steps an animator 10 ms at a time until it has no task for the component; the
    number of steps (its timer's ticks) it took. */
template <class Animator>
int ticksUntilDone (Animator& animator, juce::Component* component, int limit = 200)
{
    int ticks = 0;
    while (animator.isAnimating (component) && ticks < limit)
    {
        animator.processTickAfter (10);
        ++ticks;
    }
    return ticks;
}
