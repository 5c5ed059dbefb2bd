#pragma once

#include "widgets/animation/EaseComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class GenericAppDocument;
class LayerTool;
class ShellDocuments;
class SxControlChangedCallback;
struct ShellProduct;
class SxColorComponent;
class SxComponent;
class SxLabel;
class SxMainMenuButton;
class SxMainTabController;
class SxNotifyButton;
class SxRoundRectangleButton;
class SxTabSegmentController;

/** The main window's content around the canvas view: the top bar with its buttons,
    the sub-tool bar, the right-hand panel (the layer list's slot, a draggable
    splitter and the effect-controls column with its tab bar and page area), the two
    arrows that slide that panel away and back, and the preset bar's slot along the
    bottom. Built once by the main component, which owns every child through the
    component tree (the pointers here are not owning; the top-bar buttons a host's
    start leaves out of the tree are owned here). The slots of parts that come
    with later pieces of the program (the layer list, the preset bar, the tool tab
    strip, news and notifications) are empty components with their IDs, so that
    every layout expression that names them holds. The two arrows report to it
    alone; the other buttons report through it to the main component's dispatch.
    Message thread. */
struct MainUserInterfaceServices
{
    /** The user settings (null before they are read). */
    std::function<juce::PropertiesFile*()> settings;
    /** The host mode found at start (0 outside a host). */
    std::function<int()> hostMode;
    /** The canvas view (null before there is one). */
    std::function<GenericAppDocument*()> canvasView;
    /** The pan tool (null until the canvas tools are there). */
    std::function<LayerTool*()> panTool;
    /** Whether the installed layer panel opens a crop panel (Crop stays off otherwise). */
    std::function<bool()> opensCropPanel;
    /** Whether Randomize can run now. */
    std::function<bool()> canRandomize;
    /** Presets, projects and the tour as the program installed them (null without). */
    std::function<ShellDocuments*()> documents;
    /** The application folder name, which the About box names. */
    std::function<juce::String()> applicationName;
};

/** Built by the main component and handed what it uses: the component the controls
    go into, where the buttons report, the timers that end the panel's slides, the
    product's names and switches, and the services above. */
class MainUserInterface : private juce::ComponentListener,
                          private juce::Button::Listener
{
public:
    /** window: the main component, the controls' parent; reports: its dispatch of
        the controls' reports by name; timers: its numbered timers (100 and 101 end
        the panel's slides). */
    MainUserInterface (juce::Component& window, SxControlChangedCallback& reports, juce::MultiTimer& timers,
                       const ShellProduct& product, MainUserInterfaceServices services);
    ~MainUserInterface() override;

    /** Builds the tree (host mode decides which top-bar buttons are added). */
    void build();

    /** The final tooltips (the layered component's replacements). */
    void setUpTooltips();

    /** Lays the panel's three items out over its height; with storeSizes the
        proportions go to the settings. */
    void layOutPanel (bool storeSizes);

    /** Enables or disables the main controls as a group (Get Photo stays enabled). */
    void setControlsEnabled (bool enabled);

    /** The Products button shows only while the maker's products page has an
        address (OnlineServices::getMakerProductsPageAddress). */
    void showProductsButtonWithItsPage();

    /** Slides the right-hand panel out of view / into view. Showing is ignored while
        the panel moves; hiding turns a panel that is still sliding in back. */
    void hidePanel();
    void showPanel();
    /** The panel-animation timers (100 parks the panel, 101 places it open). */
    void finishPanelAnimation (int timerId);
    /** Whether the panel is (or is going to be) open. */
    bool isPanelOpen() const noexcept         { return panelOpen; }

    /** The About box over the canvas area (a new one each time). */
    void showAboutBox();

    SxColorComponent* topBar = nullptr;
    juce::ImageComponent* topBarShadow = nullptr;
    SxMainMenuButton* getPhotoButton = nullptr;
    juce::Button* saveButton = nullptr;
    SxMainMenuButton* cropButton = nullptr;
    SxMainMenuButton* undoButton = nullptr;
    SxMainMenuButton* zoomInButton = nullptr;
    SxMainMenuButton* zoomOutButton = nullptr;
    SxMainMenuButton* redoButton = nullptr;
    SxMainMenuButton* originalButton = nullptr;
    SxMainMenuButton* infoButton = nullptr;
    SxMainMenuButton* productsButton = nullptr;
    SxNotifyButton* newsButton = nullptr;
    SxRoundRectangleButton* randomizeButton = nullptr;
    SxRoundRectangleButton* newRecipeButton = nullptr;          ///< only with showsRecipeButtons
    SxRoundRectangleButton* randomizeSpecialButton = nullptr;   ///< only with showsRecipeButtons

    juce::Component* presetSlot = nullptr;        ///< ID "presetControlComponent" (the preset bar's place)
    SxColorComponent* panel = nullptr;            ///< ID "effectControlComponent"
    juce::Component* layerSlot = nullptr;         ///< ID "layerContainer" (the layer list's place)
    SxComponent* effectControls = nullptr;        ///< the effect-controls column
    SxLabel* adjustLabel = nullptr;
    juce::ImageButton* randomizeEffectButton = nullptr;
    SxTabSegmentController* tabSegments = nullptr;
    SxMainTabController* mainTabs = nullptr;
    juce::StretchableLayoutResizerBar* splitter = nullptr;
    juce::ImageButton* arrowRightButton = nullptr;
    juce::ImageButton* leftArrowButton = nullptr;
    SxColorComponent* subToolBar = nullptr;
    juce::Component* subToolStrip = nullptr;      ///< "subToolInsideControlComponent" (the tool tab strip's place)

    juce::StretchableLayoutManager layout;
    EaseComponentAnimator animator;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    /** The arrows: the right one hides the panel, the left one shows it. */
    void buttonClicked (juce::Button* button) override;
    SxMainMenuButton* addMenuButton (const juce::String& name, const juce::String& picture,
                                     const juce::String& tooltip, bool addNow);

    juce::Component& window;
    juce::MultiTimer& timers;
    const ShellProduct& product;
    MainUserInterfaceServices services;

    /** The top-bar buttons' clicks go to the main component's dispatch by name. */
    struct ControlReports : public juce::Button::Listener
    {
        explicit ControlReports (SxControlChangedCallback& reportsToUse) : reports (reportsToUse) {}
        void buttonClicked (juce::Button* button) override;
        SxControlChangedCallback& reports;
    };

    ControlReports controlReports;
    bool panelOpen = false;
    bool layingOut = false;
    /** The top-bar buttons a host's start leaves out of the bar (owned here). */
    std::vector<std::unique_ptr<juce::Component>> unshownButtons;
};
