/*
 * Builds the main window's bars, buttons and side panel, places the canvas view between them, and
 * keeps them in step with the document and the window's size. build() creates the components and
 * gives them relative bounds, which are expressions over the parent and over components named by
 * their id. The arrows' clicks come back to this class, while clicks for the owner go out through
 * controlReports. hidePanel() and showPanel() trade the panel's expression for an animation and
 * start a timer, and finishPanelAnimation() sets an expression again. layOutPanel() divides the
 * panel's height after a drag or a resize.
 */
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/OnlineServices.h"

#include "app/shell/ShellProduct.h"
#include "app/shell/document/GenericAppDocument.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/ui/ShellPictures.h"
#include "layers/LayerTool.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxInputCloseComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentController.h"

namespace
{
    constexpr int kTopBarHeight = 33;
    // The arrows' bounds and finishPanelAnimation() spell out 256 in their expressions, so a
    // change of this width has to be made there too.
    constexpr int kPanelWidth = 256;

    SxColourWord rgb (juce::uint8 r, juce::uint8 g, juce::uint8 b) { return makeColourWord (255, r, g, b); }

    /** The splitter between the layer list and the effect controls: a gradient bar
        with a grip dot; every drag lays the panel out again and stores the sizes. */
    class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
    {
    public:
        // The 1 is the bar's index in the layout and has to match its place in the items array of
        // layOutPanel(). False makes it a horizontal bar that is dragged up and down.
        GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, MainUserInterface& ui)
            : juce::StretchableLayoutResizerBar (layout, 1, false), ui (ui) {}

        void paint (juce::Graphics& g) override
        {
            // Loaded at the first paint and then kept for every later one.
            static const juce::Image gradient = getShellPicture ("tab_breaker_bar_gradient");
            static const juce::Image dot = getShellPicture ("tab_breaker_bar_dot");
            g.drawImage (gradient, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            // The dot is centred by taking half its width off the middle: a bar 256 wide puts it
            // at x 125 to 131, and at y 1 to 7 of the bar's 8 pixels.
            g.drawImage (dot, juce::Rectangle<float> ((float) (getWidth() / 2 - 3), 1.0f, 6.0f, 6.0f), juce::RectanglePlacement::stretchToFit);
        }

        // Replaces the base class's version, which only calls resized() on the parent. The panel
        // has no layout code there, so the drag is passed to layOutPanel(), with true because only
        // a drag by the user should change the stored sizes.
        void hasBeenMoved() override
        {
            ui.layOutPanel (true);
        }

    private:
        MainUserInterface& ui;
    };

    /** An image button with the same picture for every state. */
    juce::ImageButton* makeArrowButton (const juce::String& name, const juce::String& picture, const juce::String& tooltip)
    {
        auto* button = new juce::ImageButton (name);
        const juce::Image image = getShellPicture (picture);
        // The flags keep the button's own size and scale the picture into it with its proportions
        // kept, so the relative bounds decide how large an arrow is.
        button->setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        button->setTooltip (tooltip);
        return button;
    }
}

// Only keeps the references and services; the components come with build(). Window, timers and
// product are used long after this call, so they have to outlive this object.
MainUserInterface::MainUserInterface (juce::Component& windowToUse, SxControlChangedCallback& reports, juce::MultiTimer& timersToUse,
                                      const ShellProduct& productToUse, MainUserInterfaceServices servicesToUse)
    : window (windowToUse), timers (timersToUse), product (productToUse), services (std::move (servicesToUse)),
      controlReports (reports)
{
}

// Hears only the two arrows, which build() registers with this object. The other buttons are
// registered with controlReports or with the canvas view.
void MainUserInterface::buttonClicked (juce::Button* button)
{
    if (button == arrowRightButton)
        hidePanel();
    else if (button == leftArrowButton)
        showPanel();
}

// The panel holds a plain pointer to this listener, so it is taken off before this object goes
// away; otherwise a later resize of the panel would call a dead object.
MainUserInterface::~MainUserInterface()
{
    if (panel != nullptr)
        panel->removeComponentListener (this);
}

// Turns a button click into the general control report, so the receiver gets menu buttons and
// other controls through one callback.
void MainUserInterface::ControlReports::buttonClicked (juce::Button* button)
{
    reports.controlChanged (button);
}

// The name also becomes the component id. With addNow false the button still exists and can be
// enabled, dimmed or given a tooltip through the returned pointer, but it has no parent and never
// shows; build() uses this for the photo and crop buttons when a host is present.
SxMainMenuButton* MainUserInterface::addMenuButton (const juce::String& name, const juce::String& picture,
                                                    const juce::String& tooltip, bool addNow)
{
    auto* button = new SxMainMenuButton (name, getShellPicture (picture), tooltip);
    button->setComponentID (name);
    button->addListener (&controlReports);
    if (addNow)
        window.addAndMakeVisible (button);
    else
        unshownButtons.emplace_back (button);   // never in the tree: nothing else deletes it
    return button;
}

void MainUserInterface::build()
{
    // May be null, in which case the splitter starts from its default sizes.
    juce::PropertiesFile* settings = services.settings();
    const int hostMode = services.hostMode();
    const bool standalone = hostMode == 0;

    // Top bar and its shadow.
    topBar = new SxColorComponent();
    topBar->colour = rgb (65, 65, 65);
    topBar->setComponentID ("topBar");
    window.addAndMakeVisible (topBar);
    setRelativeBounds (*topBar, "0, 0, left+parent.width, top+" + juce::String (kTopBarHeight));

    topBarShadow = new juce::ImageComponent ("topBarShadow");
    topBarShadow->setComponentID ("topBarShadow");
    topBarShadow->setImage (getShellPicture ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
    window.addAndMakeVisible (topBarShadow);
    topBarShadow->toBehind (topBar);
    // The shadow ends up above its neighbours, so mouse events have to pass through it to whatever
    // lies below the top bar.
    topBarShadow->setInterceptsMouseClicks (false, false);
    topBarShadow->setEnabled (false);
    setRelativeBounds (*topBarShadow, "0, " + juce::String (kTopBarHeight) + ", topBar.width, top+8");

    // Top-bar buttons, in the order of creation.
    getPhotoButton = addMenuButton ("getPhotoButton", "tool_get-photo", "Load a photo or project", standalone);
    if (standalone)
        saveButton = addMenuButton ("savePhotoButton", "tool_save", "Save your image or project", true);
    else
    {
        const int corner = (hostMode == 4 || hostMode == 8) ? 1 : 0;
        // Has the same name and id as the standalone save button, so code that goes by either one
        // needs no second case for a host.
        auto* apply = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", "Save your image or project", corner,
                                                  rgb (79, 195, 212), rgb (129, 129, 129), rgb (39, 39, 39), rgb (49, 49, 49));
        apply->setComponentID ("savePhotoButton");
        apply->addListener (&controlReports);
        window.addAndMakeVisible (apply);
        // saveButton holds either of two button types, which is why setUpTooltips() and
        // setControlsEnabled() cast it before use.
        saveButton = apply;
    }
    cropButton = addMenuButton ("cropButton", "tool_crop", "Cut out an area of your image hiding the rest", standalone);
    cropButton->setEnabled (false);
    undoButton = addMenuButton ("undoButton", "tool_undo", "Undo the last edit", true);
    zoomInButton = addMenuButton ("zoomInButton", "tool_zoom-in", "Zoom in to examine small details : keyboard (+)", true);
    zoomOutButton = addMenuButton ("zoomOutButton", "tool_zoom-out", "Zoom Out to view a larger proportion of your image : keyboard (-)", true);
    redoButton = addMenuButton ("redoButton", "tool_redo", "Redo the last edit that was undone", true);
    originalButton = addMenuButton ("originalButton", "tool_original", "Hold down to view the original image for a quick comparison", true);
    // The original is shown for as long as the button is held, so the release has to be reported
    // as well as the press.
    originalButton->reportsPressAndRelease = true;
    infoButton = addMenuButton ("infoButton", "tool_info", "Opens up the Product Tips dialog", true);
    productsButton = addMenuButton ("productsButton", "tool_products", "Takes you to our website", true);
    showProductsButtonWithItsPage();
    newsButton = new SxNotifyButton ("newsButton", getShellPicture ("tool_news"), "Shows the Latest News.");
    newsButton->setComponentID ("newsButton");
    newsButton->addListener (&controlReports);
    // Added without being made visible: it takes its place in the layout but stays hidden until it
    // is shown from elsewhere.
    window.addChildComponent (newsButton);

    // The zoom buttons talk to the canvas view.
    for (auto* zoom : { zoomInButton, zoomOutButton })
    {
        // addMenuButton() has just registered controlReports. It is taken off again so that a zoom
        // click goes to the canvas view alone; without a view these buttons are left with neither
        // listener.
        zoom->removeListener (&controlReports);
        if (auto* view = services.canvasView())
            zoom->addListener (view);
    }

    randomizeButton = new SxRoundRectangleButton ("randomizeButton", product.randomizeButtonText,
                                                  "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings.",
                                                  8, rgb (79, 195, 212), rgb (129, 129, 129), rgb (39, 39, 39), rgb (49, 49, 49));
    randomizeButton->setComponentID ("randomizeButton");
    randomizeButton->addListener (&controlReports);
    window.addAndMakeVisible (randomizeButton);

    // Recipe mixing's two buttons, left of Randomize, only where the component asks.
    if (product.showsRecipeButtons)
    {
        newRecipeButton = new SxRoundRectangleButton ("newRecipeButton", "New",
                                                      "Mixes a base and an overlay with fresh stroke seeds, keeping the overlay's assigned blend amount.",
                                                      8, rgb (79, 195, 212), rgb (129, 129, 129), rgb (39, 39, 39), rgb (49, 49, 49));
        randomizeSpecialButton = new SxRoundRectangleButton ("randomizeSpecialButton", "Mix",
                                                             "Randomly combines bottom and top recipes using their saved stroke seeds.",
                                                             8, rgb (79, 195, 212), rgb (129, 129, 129), rgb (39, 39, 39), rgb (49, 49, 49));
        for (auto* button : { newRecipeButton, randomizeSpecialButton })
        {
            button->setComponentID (button->getName());
            button->addListener (&controlReports);
            window.addAndMakeVisible (button);
        }
        // Both end before Randomize, which starts at parent.width - 636. In a window 1400 wide New
        // covers x 634 to 694, Mix 698 to 758, and Randomize starts at 764.
        setRelativeBounds (*newRecipeButton, "parent.width - 766, 5, left + 60, top + 24");
        setRelativeBounds (*randomizeSpecialButton, "parent.width - 702, 5, left + 60, top + 24");
    }

    // Places: the left block, the centred block of six, the right-hand block.
    if (getPhotoButton->getParentComponent() != nullptr)
        setRelativeBounds (*getPhotoButton, "16, 1, left + 50, top + 30");
    // Bounds are given as left, top, right, bottom, so "left + 50" means a width of 50.
    // Standalone, this covers x 82 to 132, to the right of the photo button at 16 to 66. In a host
    // there is no photo button, and the wider Apply button starts at 15.
    setRelativeBounds (*saveButton, standalone ? "82, 1, left + 50, top + 30" : "15, 5, left + 130, top + 24");
    // Button and x position are paired by index, so the two arrays and the loop's 6 have to change
    // together.
    const SxMainMenuButton* centre[] = { cropButton, zoomInButton, undoButton, redoButton, zoomOutButton, originalButton };
    // Steps of 33 for buttons 32 wide leave one pixel between them. The numbers hold for a window
    // 1024 wide and move by half of any extra width: at 1400 the shift is 188, so crop goes from
    // 148 to 336.
    const int centreX[] = { 148, 181, 214, 247, 280, 313 };
    for (int k = 0; k < 6; ++k)
        setRelativeBounds (*const_cast<SxMainMenuButton*> (centre[k]),
                           "(parent.width - 1024) / 2 + " + juce::String (centreX[k]) + ", 1, left + 32, top + 30");
    setRelativeBounds (*newsButton, "parent.width - 676, 1, left + 32, top + 30");
    setRelativeBounds (*infoButton, "parent.width - 82, 1, left + 32, top + 30");
    setRelativeBounds (*productsButton, "parent.width - 42, 1, left + 32, top + 30");
    setRelativeBounds (*randomizeButton, "parent.width - 636, 5, left + 150, top + 24");
    // The first child is the icon, and (16, 15) is the middle of a 32 by 30 button. The photo and
    // save buttons have other widths and are left out.
    for (auto* b : { cropButton, zoomInButton, undoButton, redoButton, zoomOutButton, originalButton, infoButton,
                     productsButton, static_cast<SxMainMenuButton*> (newsButton) })
        if (auto* icon = b->getChildComponent (0))
            icon->setCentrePosition (16, 15);

    // The preset bar's place: below the visible area until the bar slides it up.
    presetSlot = new juce::Component ("presetControlComponent");
    presetSlot->setComponentID ("presetControlComponent");
    window.addAndMakeVisible (presetSlot);
    // With fewer than two prototype groups, or in one of these host modes, the bar is 30 pixels
    // lower: 155 instead of 185.
    const bool shortBar = product.prototypeGroupCount < 2 || hostMode == 2 || hostMode == 9 || hostMode == 10 || hostMode == 11;
    setRelativeBounds (*presetSlot, juce::String ("0, parent.height, left + parent.width, top + ") + (shortBar ? "155" : "185"));

    // The right-hand panel, parked just outside the right edge.
    panel = new SxColorComponent();
    panel->colour = rgb (52, 52, 52);
    panel->setComponentID ("effectControlComponent");
    panel->setName ("effectControlComponent");
    window.addAndMakeVisible (panel);
    // The left edge starts at the window's right edge, so nothing of the panel shows yet. Its
    // bottom follows the top of the preset bar: when the bar slides up the panel gets shorter, and
    // that resize leads to layOutPanel().
    setRelativeBounds (*panel, "parent.width, topBar.height, left + " + juce::String (kPanelWidth) + ", presetControlComponent.top");
    {
        auto* title = new SxColorComponent();
        title->colour = rgb (77, 77, 77);
        panel->addAndMakeVisible (title);
        setRelativeBounds (*title, "0,0,parent.width, 30");
    }
    // The resize callback is what divides the panel again when the window or the preset bar
    // changes its height.
    panel->addComponentListener (this);

    layerSlot = new juce::Component ("layerContainer");
    layerSlot->setComponentID ("layerContainer");
    panel->addAndMakeVisible (layerSlot);
    // A starting place only, which the first layOutPanel() replaces. In a panel 600 high the
    // layers get y 0 to 296, the splitter 296 to 304 and the effect controls 304 to 600.
    setRelativeBounds (*layerSlot, "0, 0, parent.width, parent.height/2 - 4");

    effectControls = new SxComponent();
    // The same id as the panel around it. Expressions for the window's children that use
    // effectControlComponent.left mean the panel, so keep this in mind before looking a component
    // up by this id.
    effectControls->setComponentID ("effectControlComponent");
    panel->addAndMakeVisible (effectControls);
    setRelativeBounds (*effectControls, "0, parent.height/2 + 4, left + parent.width, parent.height");
    {
        auto* title = new SxColorComponent();
        title->colour = rgb (77, 77, 77);
        title->setComponentID ("effectTabSegmentTitleBar");
        effectControls->addAndMakeVisible (title);
        setRelativeBounds (*title, "0,0,parent.width,30");

        tabSegments = new SxTabSegmentController();
        tabSegments->centred = false;
        effectControls->addAndMakeVisible (tabSegments);
        // The two 62s cancel in the right edge, so the strip runs from x 62 to the panel's right
        // edge and leaves room for the label on its left.
        setRelativeBounds (*tabSegments, "62, 0, left + parent.width - 62, 30");

        adjustLabel = new SxLabel ({}, {});
        adjustLabel->setFont (juce::Font (14.0f, juce::Font::plain));
        adjustLabel->setJustificationType (juce::Justification::centredLeft);
        adjustLabel->setColour (juce::Label::textColourId, juce::Colour (255, 255, 255));
        adjustLabel->setText ("ADJUST", juce::dontSendNotification);
        // The label's bounds reach to x 300 and so lie over the tab strip; without this it would
        // swallow clicks meant for the tabs.
        adjustLabel->setInterceptsMouseClicks (false, false);
        effectControls->addAndMakeVisible (adjustLabel);
        setRelativeBounds (*adjustLabel, "2,3, 300, top + 23");

        randomizeEffectButton = new juce::ImageButton ("randomizeEffectButton");
        randomizeEffectButton->setImages (false, true, true,
                                          getShellPicture ("tool_random-style_light"), 1.0f, {},
                                          getShellPicture ("tool_random-style-hover_light"), 1.0f, {},
                                          getShellPicture ("tool_random-style-hover"), 1.0f, {});
        randomizeEffectButton->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
        randomizeEffectButton->addListener (&controlReports);
        // mainTabs is added later and starts at y 35, while this button reaches down to 37.
        // Staying on top keeps its lower edge from being covered.
        randomizeEffectButton->setAlwaysOnTop (true);
        effectControls->addAndMakeVisible (randomizeEffectButton);
        setRelativeBounds (*randomizeEffectButton, "parent.width - 50, -7, left + 44, top + 44");
        // Shown once the controls know the prototype groups (setControlsEnabled).
        randomizeEffectButton->setVisible (false);

        mainTabs = new SxMainTabController();
        effectControls->addAndMakeVisible (mainTabs);
        setRelativeBounds (*mainTabs, "0, 35, left + parent.width, parent.height");
        // Each side needs the other, so the link is set in both directions once both exist.
        mainTabs->segmentController = tabSegments;
        tabSegments->mainTabController = mainTabs;
    }

    splitter = new GenericAppComponentStretchableLayoutResizerBar (&layout, *this);
    panel->addAndMakeVisible (splitter);
    setRelativeBounds (*splitter, "0, parent.height / 2 -4, parent.width, top + 8");

    // Negative sizes are shares of the whole height: -0.25 is a quarter. layOutPanel() stores them
    // in the same form, so layers 240 high in a panel of 600 are saved as -0.4. A stored value
    // that is zero or positive would not be a share and gives way to the default.
    const double layerSize = settings != nullptr ? settings->getDoubleValue ("layerSplitterBarSize", -0.25) : -0.25;
    const double controlSize = settings != nullptr ? settings->getDoubleValue ("controlSplitterBarSize", -0.75) : -0.75;
    // Arguments are index, smallest, largest and preferred size. Layers and controls may each take
    // 25 to 80 percent, while the splitter is fixed at 8 pixels.
    layout.setItemLayout (0, -0.25, -0.8, layerSize < 0.0 ? layerSize : -0.25);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.25, -0.8, controlSize < 0.0 ? controlSize : -0.75);

    // The arrows that slide the panel (shown once a photo is open).
    arrowRightButton = makeArrowButton ("arrowRightButton", "ui_arrow-right", "Click to hide the Adjust Tab.");
    leftArrowButton = makeArrowButton ("leftArrowButton", "ui_arrow-left", "Click to show the Adjust Tab.");
    for (auto* arrow : { arrowRightButton, leftArrowButton })
    {
        // The arrows report to this class and not to controlReports, since sliding the panel is
        // handled here.
        arrow->addListener (this);
        arrow->setAlpha (0.0f);
        window.addChildComponent (arrow);
    }
    setRelativeBounds (*arrowRightButton, "parent.width - 256 - 33, 33, left + 41, top + 30");
    setRelativeBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");

    // Raises the slot above the panel and the arrows, so that the preset bar covers them where
    // they meet.
    presetSlot->toFront (false);

    // The sub-tool bar and the tool tab strip's place.
    subToolBar = new SxColorComponent();
    subToolBar->colour = rgb (77, 77, 77);
    subToolBar->setComponentID ("subToolBarComp");
    window.addAndMakeVisible (subToolBar);
    // A newly added child lands on top of its siblings. Moving it behind the top bar also puts it
    // below the preset slot, which would otherwise be covered.
    subToolBar->toBehind (topBar);
    // The right edge is tied to the panel's left edge, so the bar widens and narrows as the panel
    // slides.
    setRelativeBounds (*subToolBar, "0, " + juce::String (kTopBarHeight) + ", effectControlComponent.left, top+30");

    subToolStrip = new juce::Component ("subToolInsideControlComponent");
    window.addAndMakeVisible (subToolStrip);
    subToolStrip->toBehind (topBar);
    // "left + x - left" comes to x, so the strip ends at the panel's left edge: with the panel at
    // 1144 it covers x 50 to 1144.
    setRelativeBounds (*subToolStrip, "50, " + juce::String (kTopBarHeight) + ", left + effectControlComponent.left - left, top+30");

    // The canvas view between the bars and the panel.
    if (auto* view = services.canvasView())
    {
        // The view comes from the services and is only ordered and placed here. Its right and
        // bottom edges go one pixel under the panel and the preset bar, so no gap shows between
        // them.
        view->toBehind (subToolBar);
        setRelativeBounds (*view, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, "
                                  "top + presetControlComponent.top - top + 1");
    }

    // Done last, because everything added since would otherwise lie over the shadow.
    topBarShadow->toFront (false);
}

// Each pointer is checked, so a call before build() does nothing to the missing buttons. The save
// button and the pan tool's button are reached through a cast, as their pointer types don't offer
// setTooltip(); a null or unsuitable button is passed over.
void MainUserInterface::setUpTooltips()
{
    if (getPhotoButton != nullptr) getPhotoButton->setTooltip ("Load a photo or project");
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (saveButton)) client->setTooltip ("Save your image or project");
    if (cropButton != nullptr) cropButton->setTooltip ("Cut out an area of your image hiding the rest");
    if (zoomInButton != nullptr) zoomInButton->setTooltip ("Zoom in to examine small details : keyboard (+)");
    if (auto* pan = services.panTool())
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (pan->getToolButton()))
            client->setTooltip ("Move your image within the app (spacebar)");
    if (zoomOutButton != nullptr) zoomOutButton->setTooltip ("Zoom Out to view a larger proportion of your image : keyboard (-)");
    if (redoButton != nullptr) redoButton->setTooltip ("Redo the last edit that was undone");
    if (originalButton != nullptr) originalButton->setTooltip ("Hold down to view the original image for a quick comparison");
    if (infoButton != nullptr) infoButton->setTooltip ("Opens up the Product Tips dialog");
    if (productsButton != nullptr) productsButton->setTooltip ("Takes you to our website");
    if (leftArrowButton != nullptr) leftArrowButton->setTooltip ("Click to hide/show layers and settings");
}

// Divides the panel's height among layers, splitter and effect controls. storeSizes is true for a
// drag and false for a resize, so a change of the window's size doesn't write settings.
void MainUserInterface::layOutPanel (bool storeSizes)
{
    if (layerSlot == nullptr || splitter == nullptr || effectControls == nullptr || panel == nullptr || layingOut)
        return;
    // Setting the children's bounds can lead back here; the flag makes such a nested call return
    // at once and is reset on every way out.
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    // The relative bounds from build() would pull the pieces back to an even split, so they are
    // dropped before the layout manager places them.
    for (juce::Component* c : { static_cast<juce::Component*> (splitter), static_cast<juce::Component*> (effectControls), layerSlot })
        dropRelativeBounds (*c);
    // The order gives the indices used by setItemLayout() in build() and by the splitter: 0
    // layers, 1 splitter, 2 effect controls.
    juce::Component* items[] = { layerSlot, splitter, effectControls };
    // True stacks the pieces from top to bottom; false leaves their x and width as they are.
    layout.layOutComponents (items, 3, 0, 0, panel->getWidth(), panel->getHeight(), true, false);
    if (storeSizes)
        if (auto* settings = services.settings())
        {
            settings->setValue ("layerSplitterBarSize", layout.getItemCurrentRelativeSize (0));
            settings->setValue ("controlSplitterBarSize", layout.getItemCurrentRelativeSize (2));
        }
}

void MainUserInterface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A pure move is ignored: sliding the panel changes its x but not its height, so the split
    // stays right.
    if (wasResized && component.getComponentID() == "effectControlComponent")
        layOutPanel (false);
}

// Switches everything to the given state first and then narrows it for crop and the two randomize
// buttons, so those later steps have to stay after the loop.
void MainUserInterface::setControlsEnabled (bool enabled)
{
    // Only ever switched on here: with the other controls off, a photo can still be loaded.
    if (getPhotoButton != nullptr && enabled)
        getPhotoButton->setEnabled (true);
    for (juce::Component* c : { static_cast<juce::Component*> (saveButton), static_cast<juce::Component*> (zoomInButton),
                                static_cast<juce::Component*> (undoButton), static_cast<juce::Component*> (cropButton),
                                static_cast<juce::Component*> (zoomOutButton), static_cast<juce::Component*> (redoButton),
                                static_cast<juce::Component*> (originalButton), static_cast<juce::Component*> (randomizeButton),
                                static_cast<juce::Component*> (randomizeEffectButton), presetSlot })
        if (c != nullptr)
        {
            c->setEnabled (enabled);
            if (dynamic_cast<SxMainMenuButton*> (c) != nullptr)
                c->setAlpha (enabled ? 1.0f : 0.4f);   // the icons are pictures of their own: dim them
        }
    // Crop stays off without a crop panel.
    if (cropButton != nullptr && ! services.opensCropPanel())
    {
        // Undoes what the loop above has just set, including its full opacity.
        cropButton->setEnabled (false);
        cropButton->setAlpha (0.4f);
    }
    if (randomizeButton != nullptr && enabled)
        randomizeButton->setEnabled (services.canRandomize());
    if (randomizeEffectButton != nullptr)
    {
        // Hidden where the current prototype group holds exactly one prototype (a
        // random style would always be that one) and where nothing can vary a layer.
        auto* documents = services.documents();
        // Set even when the controls are being disabled, since it depends on the documents alone.
        // Without documents the button is hidden.
        randomizeEffectButton->setVisible (documents != nullptr && documents->prototypesInCurrentGroup() != 1);
        if (enabled)
            randomizeEffectButton->setEnabled (services.canRandomize());
    }
    if (subToolStrip != nullptr)
        subToolStrip->setEnabled (enabled);
    showProductsButtonWithItsPage();
}

// Asks for the address again at each call. build() and setControlsEnabled() both call it, so an
// address that appears or goes later takes effect the next time the controls are switched.
void MainUserInterface::showProductsButtonWithItsPage()
{
    if (productsButton != nullptr)
        productsButton->setVisible (OnlineServices::getMakerProductsPageAddress (services.settings()).isNotEmpty());
}

//==============================================================================
void MainUserInterface::hidePanel()
{
    // The hiding arrow is live as soon as the panel starts sliding in, so a click on
    // it can come while the panel still moves: the panel then turns back from where
    // it is, and the pending placing of the open panel (timer 101) is dropped so that
    // it can't pull the panel back open. A hiding already under way is left to end.
    if (panel == nullptr || (animator.isAnimating (panel) && ! panelOpen))
        return;
    timers.stopTimer (101);
    // The destination is the open place even while the panel is still sliding in. In a window 1400
    // wide the open panel starts at 1144 and is sent to 1400; measured from a halfway 1300 it
    // would go to 1556.
    const juce::Rectangle<int> open = animator.getComponentDestination (panel);
    // The relative bounds would work against the animation, so they are off until
    // finishPanelAnimation() sets new ones.
    dropRelativeBounds (*panel);
    animator.animateComponent (panel, open.translated (open.getWidth(), 0), 1.0f, 150, false, 0.5, 0.5, 0);
    animator.fadeOut (arrowRightButton, 150);
    setRelativeBounds (*arrowRightButton, "parent.width - 256 - 33, 33, left + 41, top + 30");
    // As long as the slide itself; id 100 makes finishPanelAnimation() park the panel.
    timers.startTimer (100, 150);
    arrowRightButton->setEnabled (false);
    // Together with the running animation this makes a second hidePanel() return at once.
    panelOpen = false;
    if (auto* settings = services.settings())
    {
        // A missing key stands for a closed panel, and showPanel() writes true for an open one.
        settings->removeValue ("effectControlComponentOpened");
        settings->saveIfNeeded();
    }
}

// Unlike hidePanel(), this refuses during any slide. The target is measured from where the panel
// stands, so it has to be parked: from 1400 it moves 256 to the left, to 1144. The left arrow is
// disabled below while the panel is open.
void MainUserInterface::showPanel()
{
    if (panel == nullptr || animator.isAnimating (panel))
        return;
    dropRelativeBounds (*panel);
    animator.animateComponent (panel, panel->getBounds().translated (-panel->getWidth(), 0), 1.0f, 150, false, 0.5, 0.5, 1);
    if (auto* settings = services.settings())
    {
        settings->setValue ("effectControlComponentOpened", true);
        settings->saveIfNeeded();
    }
    setRelativeBounds (*arrowRightButton, "parent.width - 256 - 33, 33, left + 41, top + 30");
    // Id 101 makes finishPanelAnimation() tie the panel to its open place; hidePanel() stops this
    // timer when it turns the slide round.
    timers.startTimer (101, 150);
    arrowRightButton->setEnabled (true);
    arrowRightButton->setVisible (true);
    arrowRightButton->setAlpha (1.0f);
    leftArrowButton->setAlpha (0.0f);
    leftArrowButton->setEnabled (false);
    setRelativeBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    panelOpen = true;
}

// Ends a slide: 100 for a hidden panel, 101 for an open one. Any other id only completes a running
// animation.
void MainUserInterface::finishPanelAnimation (int timerId)
{
    if (panel == nullptr)
        return;
    // True moves the panel to its final place before the animation is dropped, so it can't stop
    // short.
    animator.cancelAnimation (panel, true);
    if (timerId == 100)
    {
        // The same parked place as in build(). As an expression it follows the window's width
        // again, which the fixed bounds of the animation did not.
        setRelativeBounds (*panel, "parent.width, topBar.height, left + 256, presetControlComponent.top");
        leftArrowButton->setVisible (true);
        animator.fadeIn (leftArrowButton, 300);
        leftArrowButton->setAlpha (1.0f);
        leftArrowButton->setEnabled (true);
        setRelativeBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    }
    else if (timerId == 101)
        setRelativeBounds (*panel, "parent.width - 256, topBar.height, left + 256, presetControlComponent.top");
}

//==============================================================================
void MainUserInterface::showAboutBox()
{
    auto* box = new SxInputCloseComponent ("aboutBox");
    window.addAndMakeVisible (box);
    // Centres a box of 400 by 197 in the space left of the panel and above the preset bar: with
    // the panel at 1144, x is 1144 / 2 - 200 = 372.
    setRelativeBounds (*box, "((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, top + 197");
    auto* rounded = new SxRoundedComponent ("aboutBoxRounded", 4.5f, false, false, false, false);
    box->addAndMakeVisible (rounded);
    setRelativeBounds (*rounded, "0, 0, left + parent.width, top + parent.height");
    auto* picture = new juce::ImageComponent();
    picture->setImage (getShellPicture ("product_picture"), juce::RectanglePlacement::stretchToFit);
    // Picture and text let clicks through, so the box below gets them wherever the user clicks.
    picture->setInterceptsMouseClicks (false, false);
    rounded->addAndMakeVisible (picture);
    setRelativeBounds (*picture, "34, 33, left + 130, top + 130");
    auto* text = new juce::Label ("aboutText", services.applicationName() + "\nVersion " + product.versionText
                                                   + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + product.makerName);
    text->setFont (juce::Font (15.0f));
    text->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    text->setJustificationType (juce::Justification::centredLeft);
    text->setInterceptsMouseClicks (false, false);
    rounded->addAndMakeVisible (text);
    setRelativeBounds (*text, "180, 33, left + 200, top + 130");
    box->toFront (false);
}
