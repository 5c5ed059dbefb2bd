// A window showing every widget of the toolkit's foundation, written to a PNG:
//
//     widgets_demo <screenshot.png> [--stay]
//
// Runs under a display (xvfb-run -a). With --stay the window stays open until closed.

#include "widgets/base/ActivityIndicator.h"
#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/buttons/SxToolHoldingComponent.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"
#include "widgets/panels/SxActivityContainer.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/panels/SxCircleTabsComponent.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/pictures/WidgetPictures.h"
#include "widgets/sliders/SxSlider.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>

#include <iostream>

namespace
{
const juce::Colour background (0xff1c1c1c);

juce::Image drawIcon (int kind)
{
    juce::Image icon (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (icon);
    g.setColour (juce::Colour (250, 250, 250));
    if (kind == 0)
    {
        g.drawEllipse (8, 8, 24, 24, 3);
        g.fillRect (19, 2, 2, 10);
    }
    else
    {
        g.drawRoundedRectangle (6, 10, 28, 20, 4, 3);
        g.fillRect (12, 16, 16, 3);
    }
    return icon;
}

/** A caption over a control, as the control pages show them. */
SxLabel* caption (const juce::String& text)
{
    auto* label = new SxLabel ("SxLabelSliderLabel", text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    return label;
}

/** Every toolkit picture at half its pixel size, named. */
class PictureSheet : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        int count = 0;
        const EmbeddedResource* table = getWidgetPictureTable (count);
        int x = 8, y = 8, rowHeight = 0;
        g.setFont (10.0f);
        for (int i = 0; i < count; ++i)
        {
            const auto image = getWidgetImage (table[i].name);
            const int w = juce::jmax (1, image.getWidth() / 2), h = juce::jmax (1, image.getHeight() / 2);
            const int cellW = juce::jmax (w, 70);
            if (x + cellW > getWidth() - 8)
            {
                x = 8;
                y += rowHeight + 20;
                rowHeight = 0;
            }
            g.drawImage (image, juce::Rectangle<float> ((float) x, (float) y, (float) w, (float) h));
            g.setColour (juce::Colour (160, 160, 160));
            g.drawFittedText (table[i].name, x, y + h + 2, cellW, 12, juce::Justification::centredLeft, 1, 0.6f);
            x += cellW + 10;
            rowHeight = juce::jmax (rowHeight, h);
        }
    }
};

class DemoContent : public SxComponent
{
public:
    DemoContent() : SxComponent ("demo")
    {
        setSize (1180, 1010);
        buildControlColumn();
        buildPanels();
        buildTopBarAndSmallPieces();

        auto* sheet = new PictureSheet();
        sheet->setBounds (20, 600, 1140, 400);
        sxAddAndMakeVisible (sheet);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRect (0, 0, getWidth(), 44);
        g.fillRect (10, 54, 276, 536);
    }

private:
    void buildControlColumn()
    {
        int y = 64;
        auto place = [&] (juce::Component* c, int height, int gap = 8)
        {
            sxAddAndMakeVisible (c);
            c->setPositioner (nullptr);   // rows placed here, as the layout column places them
            c->setBounds (20, y, 256, height);
            y += height + gap;
        };

        auto* depthCaption = caption ("Crack Strength");
        place (depthCaption, 16, 0);
        auto* slider = new SxSlider ("depthSlider", this);
        slider->slider->setValue (0.62, juce::dontSendNotification);
        place (slider, 24);

        auto* sizeCaption = caption ("Brush Size");
        place (sizeCaption, 16, 0);
        auto* size = new SxSlider ("brushSizeSlider", this);
        size->slider->setRange (10, 200, 1);
        size->slider->setValue (48, juce::dontSendNotification);
        size->setSliderEnabled (false);
        place (size, 24);

        auto* combo = new SxLabelComboBox ("styleCombo", "Crack Style", nullptr, 0);
        combo->addItem ("Fine craquelure", 1);
        combo->addItem ("Wide cracks", 2);
        combo->comboBox->setSelectedItem (1, false);
        place (combo, 22, 12);

        auto* invert = new SxCheckbox ("invertMask", "Invert mask", nullptr);
        place (invert, 31, 0);
        auto* soft = new SxCheckbox ("softEdges", "Soft edges", nullptr);
        soft->setChecked (true);
        place (soft, 31, 10);

        auto* onTool = new SxImageButton ("paintOn");
        onTool->setImages (false, true, true, getWidgetImage ("butn_tool"), 1.0f, {}, getWidgetImage ("butn_tool"), 1.0f, {},
                           getWidgetImage ("butn_tool-down"), 1.0f, {});
        auto* offTool = new SxImageButton ("paintOff");
        offTool->setImages (false, true, true, getWidgetImage ("butn_tool-down"), 1.0f, {}, getWidgetImage ("butn_tool-down"), 1.0f, {},
                            getWidgetImage ("butn_tool"), 1.0f, {});
        tools.add (onTool);
        tools.add (offTool);
        auto* holder = new SxToolHoldingComponent ("maskTools", "Mask Brush", onTool, offTool);
        place (holder, 50, 12);

        auto* fill = new SxThreeImageButton ("fillButton", "Fill", false);
        auto* clear = new SxThreeImageButton ("clearButton", "Clear", false);
        clear->selected = true;
        auto* invertButton = new SxThreeImageButton ("invertButton", "Invert", true);
        fill->setBounds (20, y, 80, 27);
        clear->setBounds (108, y, 80, 27);
        invertButton->setBounds (196, y, 80, 27);
        for (auto* b : { fill, clear, invertButton })
            sxAddAndMakeVisible (b);
        y += 37;

        auto* disabled = new SxThreeImageButton ("disabledButton", "Disabled", true);
        disabled->setEnabled (false);
        disabled->setBounds (20, y, 120, 27);
        sxAddAndMakeVisible (disabled);
        auto* next = new SxRightArrowThreeImageButton ("nextButton", "Next");
        next->setBounds (156, y, 120, 27);
        sxAddAndMakeVisible (next);
        y += 37;

        auto* selective = new SxRoundRectangleButton ("selectiveMaskButton", "Selective Mask", "Limit the effect",
                                                      6, makeColourWord (255, 81, 196, 212), makeColourWord (255, 255, 255, 255),
                                                      makeColourWord (255, 40, 40, 40), makeColourWord (255, 28, 112, 131));
        place (selective, 28);
        auto* apply = new SxRoundRectangleButton ("applyButton", "Apply to Photo", {}, 14,
                                                  makeColourWord (255, 255, 255, 255), makeColourWord (255, 255, 255, 255),
                                                  makeColourWord (255, 81, 196, 212), makeColourWord (255, 28, 112, 131));
        place (apply, 30);
    }

    void buildPanels()
    {
        auto* panel = new SxPanelComponent (false, false);
        panel->setBounds (310, 64, 330, 200);
        panel->setTitle ("Save Preset");
        panel->buildChrome();
        sxAddAndMakeVisible (panel);

        auto* untitled = new SxPanelComponent (true, true);
        untitled->setBounds (310, 280, 330, 140);
        untitled->buildChrome();
        sxAddAndMakeVisible (untitled);

        auto* dialog = new SxDialogPanelComponent();
        dialog->setBounds (310, 436, 330, 150);
        dialog->setTitle ("Rename Layer");
        dialog->buildChrome();
        sxAddAndMakeVisible (dialog);

        auto* rounded = new SxRoundedComponent ("rounded", 10.0f, true, false, true, true);
        rounded->setBounds (650, 54, 300, 230);
        sxAddAndMakeVisible (rounded);

        auto* topOnly = new SxRoundedComponent ("topOnly", 10.0f, false, true, false, false);
        topOnly->setBounds (680, 300, 240, 90);
        sxAddAndMakeVisible (topOnly);

        auto* busy = new SxActivityContainer();
        busy->setTopLeftPosition (940, 300);
        busy->setTitle ("Painting...");
        busy->startSpinning();
        for (int i = 0; i < 3; ++i)
            busy->indicator->advance();
        sxAddAndMakeVisible (busy);
    }

    void buildTopBarAndSmallPieces()
    {
        auto* home = new SxMainMenuButton ("homeButton", drawIcon (0), "Home");
        home->setTopLeftPosition (10, 7);
        home->setHighlighted (true);
        sxAddAndMakeVisible (home);
        auto* news = new SxNotifyButton ("newsButton", drawIcon (1), "News");
        news->setTopLeftPosition (66, 7);
        news->setCount (3);
        sxAddAndMakeVisible (news);
        auto* plain = new SxMainMenuButton ("compareButton", drawIcon (0), "Compare");
        plain->setTopLeftPosition (122, 7);
        sxAddAndMakeVisible (plain);

        auto* dots = new SxCircleTabsComponent (5);
        dots->setBounds (500, 10, 160, 24);
        sxAddAndMakeVisible (dots);
        dots->buildTabs();
        dots->setSelectedTab (2);

        int x = 680;
        const juce::Colour chips[] = { juce::Colour (81, 196, 212), juce::Colour (226, 76, 76), juce::Colour (242, 206, 76), juce::Colours::white };
        for (int i = 0; i < 4; ++i)
        {
            auto* chip = new SxColorButton ("chip" + juce::String (i), chips[i], i == 3 ? juce::Colours::black : juce::Colours::grey, true);
            chip->setBounds (x, 10, 24, 24);
            sxAddAndMakeVisible (chip);
            x += 32;
        }

        auto* border = new SxBorderComponent (juce::Colour (81, 196, 212));
        border->setBounds (960, 64, 60, 40);
        sxAddAndMakeVisible (border);
        auto* thin = new WhiteTurquoiseBorderComponent();
        thin->setBounds (1030, 64, 60, 40);
        sxAddAndMakeVisible (thin);
        auto* thick = new WhiteTurquoiseThickBorderComponent();
        thick->setBounds (1100, 64, 60, 40);
        sxAddAndMakeVisible (thick);

        auto* swatch = new SxColorComponent();
        swatch->setColour (makeColourWord (255, 81, 196, 212));
        swatch->setBounds (960, 120, 60, 30);
        sxAddAndMakeVisible (swatch);
        auto* plainSwatch = new ColorComponent();
        plainSwatch->colour = juce::Colour (64, 64, 64);
        plainSwatch->setBounds (1030, 120, 60, 30);
        sxAddAndMakeVisible (plainSwatch);
        auto* bar = new ScColorVerticalBar();
        bar->setBounds (1110, 120, 4, 30);
        sxAddAndMakeVisible (bar);
        auto* badge = new SxNotificationCircleComponent();
        badge->setColour (makeColourWord (0, 0, 0, 0));
        badge->setBounds (1125, 116, 36, 36);
        sxAddAndMakeVisible (badge);

        auto* still = new ActivityIndicator();
        still->setIndicatorStyle (1);
        still->setBounds (980, 170, 80, 80);
        sxAddAndMakeVisible (still);
        auto* spinner = new ActivityIndicator();
        spinner->setBounds (1070, 170, 80, 80);
        sxAddAndMakeVisible (spinner);
    }

    juce::OwnedArray<juce::Component> tools;   // the tool buttons outlive their holder row
};

class DemoHost : public SxWidgetHost
{
public:
    juce::Component* getMainComponent() override                 { return main; }
    void beginModalOverlay (juce::Component& c, bool flag) override { alert = flag; c.enterModalState (false); }
    void endModalOverlay (juce::Component* c) override           { if (c != nullptr) c->exitModalState (1); alert = true; }
    bool isAlertSoundEnabled() override                          { return alert; }
    juce::LookAndFeel* getMainWindowLookAndFeel() override       { return &windowLook; }

    juce::Component* main = nullptr;
    bool alert = true;
    SxMainWindowLookAndFeel windowLook;
};
/** A bare X server (Xvfb without a window manager) has never heard of the window
    manager's atoms, and the framework reads and writes window properties through
    them without checking; naming them makes them exist. The connection stays open
    for the run: a server resets (forgetting its atoms) when its last client leaves. */
::Display* internWindowManagerAtoms()
{
    ::Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return nullptr;
    for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                              "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "_NET_WM_ICON", "_NET_WM_PID", "UTF8_STRING" })
        XInternAtom (display, name, False);
    XFlush (display);
    return display;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: widgets_demo <screenshot.png> [--stay]\n";
        return 2;
    }
    const bool stay = argc > 2 && juce::String (argv[2]) == "--stay";

    ::Display* atomKeeper = internWindowManagerAtoms();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        registerWidgetPictures();
        SxMainLookAndFeel mainLook;
        juce::LookAndFeel::setDefaultLookAndFeel (&mainLook);

        DemoHost host;
        setWidgetHost (&host);
        {
            juce::DocumentWindow window ("Widget toolkit", background, juce::DocumentWindow::allButtons);
            window.setLookAndFeel (&host.windowLook);
            auto* content = new DemoContent();
            host.main = content;
            window.setContentOwned (content, true);
            window.setUsingNativeTitleBar (false);
            window.setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

            const auto shot = content->createComponentSnapshot (content->getLocalBounds());
            const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
            out.deleteFile();
            juce::FileOutputStream stream (out);
            if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (shot, stream))
            {
                std::cerr << "could not write " << argv[1] << "\n";
                result = 1;
            }

            while (stay && window.isShowing())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            window.setLookAndFeel (nullptr);
            host.main = nullptr;
        }
        setWidgetHost (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    if (atomKeeper != nullptr)
        XCloseDisplay (atomKeeper);
    return result;
}
