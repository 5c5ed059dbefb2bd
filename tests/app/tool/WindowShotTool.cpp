// The real program started with one argument (a photo, as a person starts it),
// photographed once it has settled: writes the main window to window.png and the
// window with its File menu open to window-menu.png in $VELMORIA_SHOT_DIR (default:
// the working folder), prints what it saw and quits.
//   velmoria_window_shot <photo>
// Printed lines: "active <0|1>" (the window took the focus), "rendered <n>",
// "shown <width>x<height>" (or "shown none"), "menus <names>", "alert <title>:
// <message>" when an alert is up, "drophint <0|1>", "menu open <0|1>".
// Exit code 0 when it got its pictures, 1 when the program did not settle in time.

#include "app/shell/GenericAppComponent.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ui/ShellCommandTarget.h"
#include "app/shell/window/GenericApplication.h"

#include <iostream>

namespace
{
    juce::File shotFolder()
    {
        const char* dir = std::getenv ("VELMORIA_SHOT_DIR");
        return dir != nullptr ? juce::File (dir) : juce::File::getCurrentWorkingDirectory();
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    /** The title of the alert window that is up, or empty. */
    juce::String alertTitle()
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (alert->isShowing())
                    return alert->getName();
        return {};
    }

    /** Every showing desktop window drawn over the window's picture at its place. */
    juce::Image composeScreen (juce::Component& window)
    {
        const juce::Rectangle<int> area = window.getScreenBounds();
        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (picture);
        g.drawImageAt (window.createComponentSnapshot (window.getLocalBounds()), 0, 0);
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        {
            juce::Component* other = juce::Desktop::getInstance().getComponent (i);
            if (other == &window || other == nullptr || ! other->isShowing() || other->getWidth() <= 0)
                continue;
            const juce::Rectangle<int> place = other->getScreenBounds() - area.getPosition();
            g.drawImageAt (other->createComponentSnapshot (other->getLocalBounds()), place.getX(), place.getY());
        }
        return picture;
    }
}

class WindowShotApp : public VelmoriaApp,
                      private juce::Timer
{
public:
    /** Every run is photographed: a copy of the program running elsewhere (with
        its own application-data folder) must not take this one's command line. */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& line) override
    {
        VelmoriaApp::initialise (line);
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        VelmoriaApp::shutdown();
    }

private:
    void timerCallback() override
    {
        ++ticks;
        GenericAppComponent* component = mainComponent;
        if (component == nullptr)
            return finish (1);
        const bool wantsPhoto = getCommandLineParameterArray().size() == 1;
        const bool photoSettled = component->getRenderCycle().getCompletedRenderCount() > 0 && ! component->getRenderCycle().isBusy()
                               && component->getDocument()->getDisplayedImage() != nullptr;
        const bool alertUp = alertTitle().isNotEmpty();
        auto* window = component->getTopLevelComponent();
        auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (window);
        // The fit scheduled after an open runs 1.5 s after it. The window is brought
        // to the front and made active first, as a person's click does: an inactive
        // window draws its menu bar greyed out and opens no menu.
        if (step == 0 && ((photoSettled && ticks > 20) || (wantsPhoto && alertUp && ticks > 5) || (! wantsPhoto && ticks > 10)))
        {
            if (topLevel != nullptr)
                topLevel->toFront (true);
            step = 1;
            ticks = 0;
            return;
        }
        // A loaded machine can be slow to hand over the focus: ask again now and then.
        if (step == 1 && topLevel != nullptr && ! topLevel->isActiveWindow() && ticks % 20 == 0)
            topLevel->toFront (true);
        if (step == 1 && ((topLevel != nullptr && topLevel->isActiveWindow()) || ticks > 600))
        {
            std::cout << "active " << (topLevel != nullptr && topLevel->isActiveWindow() ? 1 : 0) << "\n";
            std::cout << "rendered " << component->getRenderCycle().getCompletedRenderCount() << "\n";
            if (auto* shown = component->getDocument()->getDisplayedImage())
                std::cout << "shown " << shown->width << "x" << shown->height << "\n";
            else
                std::cout << "shown none\n";
            std::cout << "drophint " << (component->getDocument()->isShowingDropHint() ? 1 : 0) << "\n";
            std::cout << "menus " << component->getCommandTarget().getMenuBarNames().joinIntoString (",") << "\n";
            if (alertUp)
                std::cout << "alert " << alertTitle() << ": " << component->getLastOpenError() << "\n";
            ok = writePng (composeScreen (*window), shotFolder().getChildFile ("window.png"));
            if (auto* document = dynamic_cast<juce::DocumentWindow*> (window))
                if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (document->getMenuBarComponent()))
                    bar->showMenu (0);
            step = 2;
            ticks = 0;
            return;
        }
        // The menu opens as a window of its own, a moment after it is asked for (on a
        // loaded machine, under the sanitizers, that moment can last seconds: the wait
        // ends as soon as it shows).
        bool menuShown = false;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i))
                menuShown = menuShown || (c->getName() == "menu" && c->isShowing());
        // A window of another program on the same display (a test running beside this
        // one) can take the focus as the menu opens, and the menu of a window that
        // isn't active closes: now and then the window is made active again and the
        // menu asked for once more.
        if (step == 2 && ! menuShown && ticks % 20 == 0)
        {
            if (topLevel != nullptr)
                topLevel->toFront (true);
            if (auto* document = dynamic_cast<juce::DocumentWindow*> (window))
                if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (document->getMenuBarComponent()))
                    bar->showMenu (0);
        }
        if (step == 2 && ((menuShown && ticks > 5) || ticks > 600))
        {
            std::cout << "menu open " << (menuShown ? 1 : 0) << "\n";
            ok = writePng (composeScreen (*component->getTopLevelComponent()), shotFolder().getChildFile ("window-menu.png")) && ok;
            juce::PopupMenu::dismissAllActiveMenus();
            return finish (ok ? 0 : 1);
        }
        if (ticks > 1200)
            finish (1);
    }

    void finish (int code)
    {
        stopTimer();
        std::cout.flush();
        setApplicationReturnValue (code);
        quit();
    }

    int ticks = 0, step = 0;
    bool ok = false;
};

START_JUCE_APPLICATION (WindowShotApp)
