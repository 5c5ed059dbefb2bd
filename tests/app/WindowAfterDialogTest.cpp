// The main window once a window in front of it has closed (a file chooser, an
// alert, any window of the program's): the keys reach the main component again,
// and the area the window covered is painted again at once, with no mouse moved
// (the display server as the tests run it has no window manager, which would
// otherwise give the focus back and send events of its own).

#include "DesktopSearch.h"
#include "WindowManagerAtoms.h"

#include "app/shell/window/GenericApplication.h"
#include "app/shell/window/QuorMainWindow.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using desktopsearch::findButton;
    using desktopsearch::findChildOfType;
    using desktopsearch::findOnDesktop;

    /** The product's main component, noting the areas painted over its children
        (every repaint of the window's content passes there). */
    struct PaintNotingComponent : VelmoriaAppComponent
    {
        void paintOverChildren (juce::Graphics& g) override
        {
            VelmoriaAppComponent::paintOverChildren (g);
            painted.add (g.getClipBounds());
        }
        juce::RectangleList<int> painted;
    };

    /** Notes the keys that pass through the component it listens to. */
    struct KeyNote : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.add (key);
            return false;
        }
        juce::Array<juce::KeyPress> keys;
    };

    class WindowAfterDialogTest : public ::testing::Test
    {
    protected:
        struct AtomsFirst { AtomsFirst() { ensureWindowManagerAtoms(); } } atoms;   // before the framework's display
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File root = juce::File::createTempFile ("afterdialog");
        std::unique_ptr<VelmoriaApp> application;
        std::unique_ptr<QuorMainWindow> window;
        PaintNotingComponent* component = nullptr;

        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "the main window needs a display (run under xvfb-run)";
            root.getChildFile ("appdata").createDirectory();
            setenv ("VELMORIA_APPDATA_DIR", root.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
            storeMaxTextureSize();
            clearLayerPrototypes();
            application = std::make_unique<VelmoriaApp>();
            component = new PaintNotingComponent();
            window = std::make_unique<QuorMainWindow> (component);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }, 10000));
            component->grabKeyboardFocus();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return component->hasKeyboardFocus (true); }, 10000));
        }

        void TearDown() override
        {
            while (auto* alert = findOnDesktop<juce::AlertWindow>())
                delete alert;
            if (application != nullptr)
                application->mainComponent = nullptr;
            window.reset();
            application.reset();
            clearLayerPrototypes();
            unsetenv ("VELMORIA_APPDATA_DIR");
            root.deleteRecursively();
        }
    };
}

TEST_F (WindowAfterDialogTest, KeysReachTheMainComponentAgainOnceADialogHasClosed)
{
    struct Case
    {
        const char* what;
        std::function<void()> open;
        std::function<juce::Component*()> find;
        const char* closingButton;
    };
    std::unique_ptr<juce::FileChooser> chooser;
    const Case cases[] = {
        { "file chooser",
          [&] { chooser = std::make_unique<juce::FileChooser> ("Image Selection", root, "*.jpg", false);
                chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                      [] (const juce::FileChooser&) {}); },
          [] { return findOnDesktop<juce::FileChooserDialogBox>(); }, "Cancel" },
        { "alert",
          [] { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Default Settings", "Saved.", "OK"); },
          [] { return findOnDesktop<juce::AlertWindow>(); }, "OK" },
    };
    KeyNote keys;
    component->addKeyListener (&keys);
    for (const Case& c : cases)
    {
        c.open();
        juce::Component* dialog = nullptr;
        ASSERT_TRUE (pumpMessagesUntil ([&] { dialog = c.find(); return dialog != nullptr && dialog->hasKeyboardFocus (true); }, 10000))
            << c.what << " did not take the keyboard focus";
        juce::Button* button = findButton (*dialog, c.closingButton);
        ASSERT_NE (button, nullptr) << c.what;
        button->triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return c.find() == nullptr; }, 10000)) << c.what;

        const bool focusBack = pumpMessagesUntil ([&] { return component->hasKeyboardFocus (true); }, 5000);
        const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (focusBack) << "after the " << c.what << " closed, the focus is on "
                                << (focused != nullptr ? typeid (*focused).name() : "nothing");
        // A key as the display delivers it to the window reaches the main component.
        keys.keys.clear();
        window->getPeer()->handleKeyPress (juce::KeyPress ('1', juce::ModifierKeys::ctrlModifier, 0));
        EXPECT_EQ (keys.keys.size(), 1) << "a key after the " << c.what << " closed";
    }
    component->removeKeyListener (&keys);
    chooser.reset();
}

TEST_F (WindowAfterDialogTest, TheAreaAClosedWindowCoveredIsPaintedAgainWithoutAMouseMove)
{
    // A window of the program's in front of the main window, as a menu or a
    // dialog is, then taken down.
    const juce::Rectangle<int> area = component->getScreenBounds().withSizeKeepingCentre (240, 160);
    auto cover = std::make_unique<juce::Component> ("cover");
    cover->setOpaque (true);
    cover->setBounds (area);
    cover->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    cover->setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cover->isShowing(); }, 10000));
    pumpMessagesUntil ([] { return false; }, 300);   // its first painting

    component->painted.clear();
    cover.reset();
    const juce::Rectangle<int> uncovered = component->getLocalArea (nullptr, area);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return component->painted.containsRectangle (uncovered); }, 5000))
        << "the uncovered area " << uncovered.toString() << " was not painted again; painted: " << component->painted.getBounds().toString();
}

TEST_F (WindowAfterDialogTest, KeysReachTheMainComponentWhenTheFocusLandsOnTheWindowUnderAnOverlay)
{
    // A dialog's closing hands the focus to the window itself; when that happens
    // while an overlay of the window is modal (the busy indicator of the render that
    // follows a save), the keys still reach the main component once it has ended.
    KeyNote keys;
    component->addKeyListener (&keys);
    juce::Component overlay ("overlay");
    overlay.setBounds (10, 10, 60, 40);
    component->addAndMakeVisible (overlay);
    overlay.enterModalState (false, nullptr, false);
    window->grabKeyboardFocus();
    pumpMessagesUntil ([] { return false; }, 100);
    overlay.exitModalState (1);
    pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000);

    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (component->hasKeyboardFocus (true)) << "the focus is on " << (focused != nullptr ? typeid (*focused).name() : "nothing");
    window->getPeer()->handleKeyPress (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (keys.keys.size(), 1);
    component->removeKeyListener (&keys);
}
