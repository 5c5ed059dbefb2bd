/*
 * Deletes widgets in many states and checks who takes the children along. A table supplies, for
 * each entry, a way to make the widget, an optional step that starts an animation, timer or
 * pop-up, and the expected fate of a child attached from outside. The first test walks the table:
 * make, make live, attach one probe, attach and remove another, delete the widget, pump messages,
 * then read the probes' flags. The other tests delete widgets through secondary base classes and
 * check which of bar, area and page owner deletes what. A FakeWidgetHost has to exist throughout,
 * because several entries use the main component.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/ActivityIndicator.h"
#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxInputCloseComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/SxUIComponent.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/buttons/SxOriginalButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/buttons/SxToolHoldingComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/buttons/SxScaleToFillImageButton.h"
#include "widgets/dialogs/SxAlertComponent.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxSlideInComponent.h"
#include "widgets/panels/HorizontalTileComponent.h"
#include "widgets/panels/SxActivityContainer.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/panels/SxCircleTabsComponent.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/scroll/SxScroller.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/segments/SxScrollingSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxLabelSliderButton.h"
#include "widgets/sliders/SxLabelTwoSliders.h"
#include "widgets/sliders/SxOffsetControl.h"
#include "widgets/sliders/SxColorChipSelectionSlider.h"
#include "widgets/sliders/SxHueSelectionSlider.h"
#include "widgets/sliders/SxLabelRoundSlider.h"
#include "widgets/sliders/SxSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentButton.h"
#include "widgets/tabs/SxTabSegmentController.h"
#include "widgets/tabs/SxTabTextAnimationComponent.h"

#include <functional>
#include <memory>

namespace
{
/** A child that says when it is deleted. */
struct Probe : juce::Component
{
    // The probe writes to the caller's flag as it dies, so the flag has to outlive the probe. The
    // tests below keep the flags as locals and make sure the probes are gone before those end.
    explicit Probe (bool& deletedFlag) : deleted (deletedFlag) {}
    ~Probe() override { deleted = true; }
    bool& deleted;
};

// A do-nothing painter with static lifetime, so the callback handed to the paint component is
// still there when that component is destroyed.
struct NoPaint : SxPaintComponentCallback
{
    void paintComponent (SxPaintComponent*, juce::Graphics&) override {}
} noPaint;

// Panels are given this object's address, and a panel may be deleted while sliding in. Static
// lifetime keeps the address good until after that.
struct Quiet : SxSlideInComponentCallback
{
    void slideInComponentClosed (SxSlideInComponent*) override {}
} quiet;

// One table entry. The members are filled by position, so an entry that needs a live step has to
// spell out the deletion flag before it, even when that is the default true.
struct Widget
{
    const char* name;
    // Returns a new widget that the caller has to delete. The anchor is the main component; most
    // entries ignore it, and the colour pickers that get clicked place themselves in it first.
    std::function<juce::Component* (juce::Component& anchor)> make;
    // False marks widgets that leave outside children alone when they are deleted; the test then
    // deletes the probe itself.
    bool deletesAttachedChildren = true;
    /** Puts the widget in a live state: an animation, a timer or a call-out running. */
    std::function<void (juce::Component&)> makeLive = {};
    /** Where an owner attaches children (the widget itself when empty). */
    std::function<juce::Component& (juce::Component&)> attachPoint = {};
};

// Colour pickers get pointers into this array. It is static so that the pointers hold until the
// widget and its pending messages are gone, and has seven elements because the seven-colour button
// takes the whole array.
SxColourWord teardownWords[7] = {};

// The last argument clears the pixels. Teardown needs pictures that have a size, not ones that
// show something.
juce::Image picture (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

// Gives a controller with three rows already in place, so that hiding one later starts a real move
// from known positions. The rows are handed over to the controller, and the caller owns the
// controller.
SxLayoutController* liveController()
{
    auto* c = new SxLayoutController (10);
    c->setSize (250, 300);
    for (int i = 0; i < 3; ++i)
    {
        auto* row = new SxComponent ("row" + juce::String (i));
        row->setSize (100, 40);
        c->addItem (row);
    }
    c->layoutNow();
    return c;
}

// Nothing is constructed while the table is built, because each entry holds only functions.
// Widgets come into being one at a time when the test calls make, so an entry's live timers and
// pop-ups do not run alongside those of the next. The functions that call getMainAppComponent()
// need the host to exist by then. A new widget class is covered by adding an entry here; the flag
// needs setting only if the class spares outside children.
std::vector<Widget> everyWidget()
{
    std::vector<Widget> all = {
        // The foundation.
        { "SxComponent", [] (juce::Component&) { return new SxComponent ("c"); } },
        { "SxBorderComponent", [] (juce::Component&) { return new SxBorderComponent (juce::Colours::white); } },
        { "WhiteTurquoiseBorderComponent", [] (juce::Component&) { return new WhiteTurquoiseBorderComponent(); } },
        { "WhiteTurquoiseThickBorderComponent", [] (juce::Component&) { return new WhiteTurquoiseThickBorderComponent(); } },
        { "SxColorComponent", [] (juce::Component&) { return new SxColorComponent(); } },
        { "ScColorVerticalBar", [] (juce::Component&) { return new ScColorVerticalBar(); } },
        { "SxNotificationCircleComponent", [] (juce::Component&) { return new SxNotificationCircleComponent(); } },
        { "ColorComponent", [] (juce::Component&) { return new ColorComponent(); } },
        { "SxInputCloseComponent", [] (juce::Component&) { return new SxInputCloseComponent ("close"); } },
        { "SxLabel", [] (juce::Component&) { return new SxLabel ("l", "text"); } },
        { "SxRoundedComponent", [] (juce::Component&) { return new SxRoundedComponent ("r", 10.0f, true, false, true, true); } },
        { "SxUIComponent", [] (juce::Component&) { return new SxUIComponent ("ui"); } },
        { "SxPaintComponent", [] (juce::Component&) { return new SxPaintComponent ("p", noPaint); } },
        { "SxTabPage", [] (juce::Component&) { return new SxTabPage (0, 0); } },
        { "ActivityIndicator", [] (juce::Component&) { return new ActivityIndicator(); }, false,
          [] (juce::Component& w) { static_cast<ActivityIndicator&> (w).startSpinning(); } },

        // Buttons and picture holders.
        { "SxColorButton", [] (juce::Component&) { return new SxColorButton ("chip", juce::Colours::red, juce::Colours::grey, true); } },
        { "SxImageComponent", [] (juce::Component&) { return new SxImageComponent ("i"); } },
        { "SxImageButton", [] (juce::Component&) { return new SxImageButton ("b"); } },
        { "SxOriginalButton", [] (juce::Component&) { return new SxOriginalButton ("o"); } },
        { "SxThreeImageButton", [] (juce::Component&) { return new SxThreeImageButton ("t", "Fill", false); } },
        { "SxRightArrowThreeImageButton", [] (juce::Component&) { return new SxRightArrowThreeImageButton ("n", "Next"); } },
        { "SxLabelComboBox", [] (juce::Component&) { return new SxLabelComboBox ("lc", "Style", nullptr, 0); } },
        { "SxToolHoldingComponent", [] (juce::Component&) { return new SxToolHoldingComponent ("tools", "Brush", nullptr, nullptr); } },
        { "SxComboBox", [] (juce::Component&) { return new SxComboBox ("combo", 0, 0); }, false },
        { "SxRoundRectangleButton", [] (juce::Component&) { return new SxRoundRectangleButton ("rr", "OK", {}, 3, 0, 0, 0, 0); }, false },
        { "HorizontalTileComponent", [] (juce::Component&) { return new HorizontalTileComponent ("a", "b", "c"); }, false },

        // Panels.
        { "SxActivityContainer", [] (juce::Component&) { return new SxActivityContainer(); },
          true, [] (juce::Component& w) { static_cast<SxActivityContainer&> (w).startSpinning(); } },
        { "SxCheckbox", [] (juce::Component&) { return new SxCheckbox ("cb", "Invert", nullptr); } },
        { "SxCheckboxImageButton", [] (juce::Component&) { return new SxCheckboxImageButton ("cbi"); } },
        { "SxCircleTabsComponent", [] (juce::Component&) { return new SxCircleTabsComponent (4); } },
        { "SxMainMenuButton", [] (juce::Component&) { return new SxMainMenuButton ("m", picture (40, 40), "Home"); } },
        { "SxNotifyButton", [] (juce::Component&) { return new SxNotifyButton ("n", picture (40, 40), "News"); } },
        { "SxPanelComponent", [] (juce::Component&) { auto* p = new SxPanelComponent (false, false); p->setSize (300, 200); p->buildChrome(); return p; } },
        { "SxDialogPanelComponent", [] (juce::Component&) { auto* p = new SxDialogPanelComponent(); p->setSize (300, 200); p->buildChrome(); return p; } },

        // Sliders.
        { "SxSliderBase", [] (juce::Component&) { return new SxSliderBase ("s"); }, false },
        { "SxSlider", [] (juce::Component&) { return new SxSlider ("s", nullptr); } },
        { "SxLabelSlider", [] (juce::Component&) { return new SxLabelSlider ("s", nullptr, "Depth", false); } },
        { "SxNegativeToOneLabelSlider", [] (juce::Component&) { return new SxNegativeToOneLabelSlider ("s", nullptr, "Cool", "Warm"); } },
        { "SxLabelTwoSliders", [] (juce::Component&) { return new SxLabelTwoSliders ("s", nullptr, "A", "B"); } },
        { "SxLabelThreeSliders", [] (juce::Component&) { return new SxLabelThreeSliders ("s", nullptr, "A", "B", "C"); } },
        { "SxRGBSlider", [] (juce::Component&) { return new SxRGBSlider ("s", nullptr, "", false); } },
        { "SxLabelSliderButton", [] (juce::Component&) { return new SxLabelSliderButton ("s", nullptr, "Size", "Reset"); } },
        { "SxBlackAndWhiteButtonSlider", [] (juce::Component&) { return new SxBlackAndWhiteButtonSlider ("s", nullptr, "Level"); } },

        { "SxOffsetControl", [] (juce::Component&) { auto* d = new SxOffsetControl ("dial"); d->setSize (54, 54); return d; }, true,
          [] (juce::Component& w)
          {
              // The dial is left holding this address after the lambda returns, so the variable
              // has to be static; a plain local would be gone before the dial is deleted.
              static float angle = 0.0f;
              auto& dial = static_cast<SxOffsetControl&> (w);
              dial.setAnglePointer (&angle);
              dial.angleOnly = true;
              dial.showPopup = true;
              dial.popupParent = getMainAppComponent();
              const auto now = juce::Time::getCurrentTime();
              // A left-button press is delivered directly to the dial, at (50, 27) in a 54 by 54
              // component: level with the centre and 23 pixels to its right. No release follows,
              // so the dial is deleted in the middle of the gesture.
              dial.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 27.0f },
                                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                &dial, &dial, now, { 50.0f, 27.0f }, now, 1, false));   // pop-up showing
          } },

        // Scrolling, layout and segments.
        { "SxScroller", [] (juce::Component&)
          {
              auto* s = new SxScroller ("s");
              s->setSize (100, 50);
              // The content is 400 wide in a view of 100, which leaves 300 to scroll, so the
              // animated scroll to 200 has somewhere to go. Passing true hands the content to the
              // scroller. The probes are attached to this content and not to the scroller itself,
              // so the entry checks that deletion reaches children one level down.
              auto* content = new juce::Component();
              content->setSize (400, 50);
              s->setViewedComponent (content, true);
              return s;
          }, true,
          [] (juce::Component& w) { auto& s = static_cast<SxScroller&> (w); s.scrollToAnimated ({ 200, 0 }, false, true); },
          [] (juce::Component& w) -> juce::Component& { return *static_cast<SxScroller&> (w).getViewedComponent(); } },
        { "SxLayoutController", [] (juce::Component&) { return liveController(); }, true,
          [] (juce::Component& w)
          {
              auto& c = static_cast<SxLayoutController&> (w);
              // The middle one of three rows is hidden, so the row beneath it has to move up.
              c.setItemShown (c.getRows()[1], false);
              c.applyPendingVisibility (300, true);
              // The timer's callback is called by hand, which starts the animations now and not
              // after a wait. The widget is then deleted while they are running.
              c.timerCallback (110);   // rows closing up: animations running
          } },
        { "SxLayoutControllerCombinedComponent", [] (juce::Component&) { return new SxLayoutControllerCombinedComponent(); } },
        { "SxLayoutComponent", [] (juce::Component&) { return new SxLayoutComponent (0, 1); }, true,
          [] (juce::Component& w)
          {
              auto& l = static_cast<SxLayoutComponent&> (w);
              // Size and rows come before layoutNow, and the hiding comes after it, so that the
              // two remaining rows move from real positions. The relayout asks for an animated
              // change of 300, and deletion follows before that has run its course.
              l.setSize (256, 400);
              for (int i = 0; i < 3; ++i)
                  l.addRow (new SxSlider ("s" + juce::String (i), nullptr), false);
              l.layoutNow();
              l.controller->setItemShown (l.controller->getRows()[0], false);
              l.relayout (300, true);
          } },
        { "SxSlideInComponent", [] (juce::Component&) { return new SxSlideInComponent ("panel", &quiet); }, true,
          [] (juce::Component& w)
          {
              auto& p = static_cast<SxSlideInComponent&> (w);
              // The content component is given to the panel and not kept here, so the panel has to
              // deal with it on deletion along with the probes.
              p.showPanel ("Tips", new SxComponent ("content"), "Close", false);
              // Running the callback directly begins the slide at once, so the panel is deleted
              // part-way in.
              p.timerCallback (50);   // sliding in
          } },
        { "SxSlideInComponentDocumentActive", [] (juce::Component&) { return new SxSlideInComponentDocumentActive ("panel", &quiet); }, true,
          [] (juce::Component& w) { static_cast<SxSlideInComponent&> (w).showPanel ("Mask", nullptr, "Done", true); } },
        { "SegmentController", [] (juce::Component&)
          {
              auto* bar = new SegmentController (true);
              // The bar gets its width and its segments before buildButtons, so the buttons are
              // there when it is deleted.
              bar->setSize (200, 27);
              bar->addSegments ({}, 3);
              bar->buildButtons();
              return bar;
          } },
        { "SxScrollingSegmentController", [] (juce::Component&)
          {
              auto* bar = new SxScrollingSegmentController (true);
              // Six items are added before the build. The live step then starts an animated scroll
              // on the bar's inner scroller, so that scroller goes down with an animation pending.
              bar->setSize (200, 30);
              for (int i = 0; i < 6; ++i)
                  bar->addItem (juce::String (i));
              bar->buildButtons();
              return bar;
          }, true,
          [] (juce::Component& w) { static_cast<SxScrollingSegmentController&> (w).scroller->scrollToAnimated ({ 50, 0 }, false, true); } },
        { "SxSegmentLeftButton", [] (juce::Component&) { return new SxSegmentLeftButton ("0"); } },
        { "SxSegmentCenterButton", [] (juce::Component&) { return new SxSegmentCenterButton ("1"); } },
        { "SxSegmentRightButton", [] (juce::Component&) { return new SxSegmentRightButton ("2"); } },
        { "SxLabelSegmentController", [] (juce::Component&)
          {
              auto* s = new SxLabelSegmentController ("seg", "Style", nullptr, false, false);
              s->setSize (256, 50);
              s->addSegments ({}, 2);
              s->buildSegments();
              return s;
          } },
        { "SxTiledButtons", [] (juce::Component&)
          {
              // Two buttons are added before the build and one after it, so the widget is deleted
              // while holding both built and unbuilt buttons. Both kinds have to be dealt with.
              auto* t = new SxTiledButtons (true);
              t->addButton (picture (40, 40), picture (40, 40), picture (40, 40), "One");
              t->addButton (picture (40, 40), picture (40, 40), picture (40, 40), "Two");
              t->buildButtons();
              t->addButton (picture (40, 40), picture (40, 40), picture (40, 40), "Unbuilt");
              return t;
          } },

        // Pop-overs.
        { "SxPopoverComboBox", [] (juce::Component&)
          {
              // With two items in it, the box is opened over the main component by the live step,
              // and so is deleted while its pop-over is showing.
              auto* box = new SxPopoverComboBox ("menu", 200, 150, true);
              box->addItem ("Open Image", 14.0f, juce::Colours::white);
              box->addItem ("Open Project", 14.0f, juce::Colours::white);
              return box;
          }, true,
          [] (juce::Component& w) { static_cast<SxPopoverComboBox&> (w).showPopover (getMainAppComponent()); } },
        { "SxCallOutBox", [] (juce::Component&)
          {
              // The call-out takes its content by reference and does not own it. A local would be
              // gone as soon as this function returned, with the box still referring to it; a
              // static one lasts beyond the box and is reused if the entry is made again.
              static juce::Component content;
              content.setSize (50, 50);
              return new SxCallOutBox (content, { 10, 10, 20, 20 }, getMainAppComponent(), false);
          }, false },

        { "SxHorizontalCallOutBox", [] (juce::Component&)
          {
              // Static for the same reason as the content of the plain call-out: the box must not
              // outlive what it shows.
              static juce::Component content;
              content.setSize (50, 50);
              return new SxHorizontalCallOutBox (content, { 10, 10, 20, 20 }, getMainAppComponent());
          }, false },
        { "SxScaleToFillImageButton", [] (juce::Component&) { return new SxScaleToFillImageButton ("thumb"); } },

        // Alerts: live while sliding in (modal) or fading in.
        { "SxAlertComponent", [] (juce::Component&) { return new SxAlertComponent ("alert", "Title", "Message", nullptr); } },
        { "SxPluginAlertComponent", [] (juce::Component&) { return new SxPluginAlertComponent ("quit", "Title", "Message", nullptr); } },
        { "SxAlertFadeMessage", [] (juce::Component&) { return new SxAlertFadeMessage ("fade", "Saved", nullptr, 300, nullptr); }, true,
          [] (juce::Component& w) { static_cast<SxAlertFadeMessage&> (w).timerCallback (1); } },
        { "SxNamingDialog", [] (juce::Component&) { return new SxNamingDialog ("name", nullptr, "Name"); } },
        { "SxTextEditSimpleDialog", [] (juce::Component&) { return new SxTextEditSimpleDialog ("text", nullptr, "x", juce::Font (14.0f), true); } },
        { "SxAlertPaintComponent", [] (juce::Component&) { return new SxAlertPaintComponent ("text"); } },

        // Tabs.
        { "SxTabSegmentButton", [] (juce::Component&) { return new SxTabSegmentButton(); } },
        { "SxMainTabComponent", [] (juce::Component&) { return new SxMainTabComponent (256, 1); } },
        { "SxMainTabController", [] (juce::Component&) { return new SxMainTabController(); } },
        { "SxTabSegmentController", [] (juce::Component&)
          {
              // Built without a page area, so the buttons are supplied by hand, each with a
              // picture and a size before buildSegments lays them out. The bar owns them from
              // addSegment on.
              auto* bar = new SxTabSegmentController();
              bar->setSize (256, 40);
              for (int i = 0; i < 2; ++i)
              {
                  auto* b = new SxTabSegmentButton();
                  b->selectedImage = picture (48, 48);
                  b->setSize (24, 24);
                  bar->addSegment (b);
              }
              bar->buildSegments();
              return bar;
          } },
        // Colour pickers, their rows and the colour-chip, hue and round sliders.
        { "SxColorSelector", [] (juce::Component&) { return new SxColorSelector (14, 4, 7); }, false },
        { "SxColorPicker", [] (juce::Component& anchor)
          {
              // The picker needs bounds and a place in the main component before it is clicked,
              // because what it opens is placed by the window it sits in. JUCE's triggerClick
              // posts the click and does not run it at once, so the live step pumps messages;
              // without that the picker would be deleted before it had opened.
              auto* p = new SxColorPicker ("chip", juce::Colours::white, juce::Colours::white, false);
              p->setBounds (10, 10, 23, 23);
              anchor.addAndMakeVisible (p);
              return p;
          }, false,
          [] (juce::Component& w) { static_cast<SxColorPicker&> (w).triggerClick(); pumpMessages (10); } },
        { "SxColorPicker (full window)", [] (juce::Component& anchor)
          {
              // Differs from the entry before it in the last argument alone; the separate name
              // keeps the two apart in a failure trace.
              auto* p = new SxColorPicker ("chip", juce::Colours::white, juce::Colours::white, true);
              p->setBounds (10, 10, 23, 23);
              anchor.addAndMakeVisible (p);
              return p;
          }, false,
          [] (juce::Component& w) { static_cast<SxColorPicker&> (w).triggerClick(); pumpMessages (10); } },
        { "SxTransparentColorPicker", [] (juce::Component&)
          { return new SxTransparentColorPicker ("chip", juce::Colours::white, juce::Colours::white, true); }, false },
        { "SxTransparencyColorButton", [] (juce::Component&) { return new SxTransparencyColorButton ("checks"); }, false },
        { "SxColorPickerStandAlone", [] (juce::Component&) { return new SxColorPickerStandAlone ("c", "Colour", &teardownWords[0], false); } },
        { "SxLabelColorPicker", [] (juce::Component&) { return new SxLabelColorPicker ("c", "Colour", &teardownWords[0], true, false); } },
        { "SxLabelFiveColorPickers", [] (juce::Component&)
          { return new SxLabelFiveColorPickers ("c", "Colours", { &teardownWords[0], &teardownWords[1], &teardownWords[2], &teardownWords[3], &teardownWords[4] }, false); } },
        { "SxLabelSixColorPickers", [] (juce::Component&)
          { return new SxLabelSixColorPickers ("c", "Colours", { &teardownWords[0], &teardownWords[1], &teardownWords[2], &teardownWords[3], &teardownWords[4], &teardownWords[5] }, false); } },
        { "SxLabelSevenColorButton", [] (juce::Component&) { return new SxLabelSevenColorButton ("c", "Colours", teardownWords); } },
        { "SxColorChipSelectionSlider", [] (juce::Component&) { return new SxColorChipSelectionSlider ("s", nullptr, "Crack Color", &teardownWords[0], false, false); } },
        { "SxColorChipDualSelectionSlider", [] (juce::Component&) { return new SxColorChipDualSelectionSlider ("s", nullptr, "A", "B", &teardownWords[0], false); } },
        { "SxTwoColorChipSelectionSlider", [] (juce::Component&) { return new SxTwoColorChipSelectionSlider ("s", nullptr, "A", &teardownWords[0], &teardownWords[1], false); } },
        { "SxLabelRoundSlider", [] (juce::Component&) { return new SxLabelRoundSlider ("s", nullptr, "Angle"); } },
        { "SxLabelSliderColorPickerRoundSlider", [] (juce::Component&) { return new SxLabelSliderColorPickerRoundSlider ("s", nullptr, "A", &teardownWords[0], false); } },
        { "SxLabelSliderDualColorPickerRoundSlider", [] (juce::Component&) { return new SxLabelSliderDualColorPickerRoundSlider ("s", nullptr, "A", &teardownWords[0], &teardownWords[1], false); } },
        { "SxHueSelectionSlider", [] (juce::Component&) { return new SxHueSelectionSlider ("hue", nullptr, "Hue"); } },
        { "SxPreferenceComponent", [] (juce::Component&) { auto* p = new SxPreferenceComponent(); p->setSize (450, 235); return p; } },

        { "SxTabTextAnimationComponent", [] (juce::Component&) { return new SxTabTextAnimationComponent(); }, true,
          [] (juce::Component& w)
          {
              auto& bubble = static_cast<SxTabTextAnimationComponent&> (w);
              // The text is set before the message is shown, and the bubble is then deleted with
              // its fade and timer still running.
              bubble.setText ("Adjust");
              bubble.showMessage (300);
          } },
    };
    return all;
}
} // namespace

// Checks two rules for every table entry: an attached child shares the widget's fate or survives
// as the entry says, and a child that was removed beforehand is left alone.
TEST (WidgetTeardown, EveryWidgetDeletesTheChildrenStillAttachedAndSparesDetachedOnes)
{
    FakeWidgetHost host;
    for (const auto& w : everyWidget())
    {
        // Adds the entry's name to a failure message, since all entries run through the same few
        // lines.
        SCOPED_TRACE (w.name);
        bool attachedGone = false, detachedGone = false;
        // The pointer is a plain juce::Component, so the delete further down also relies on the
        // virtual destructor to reach the real class.
        juce::Component* widget = w.make (host.main);
        ASSERT_NE (widget, nullptr);
        if (w.makeLive)
            w.makeLive (*widget);

        // Looked up after the live step, so the probes go into the component as it stands at
        // deletion. Without an attach point that is the widget itself.
        juce::Component& attachTo = w.attachPoint ? w.attachPoint (*widget) : *widget;
        auto* attached = new Probe (attachedGone);
        attachTo.addAndMakeVisible (attached);
        // Attached and then removed, which catches a widget that remembers its children in a list
        // of its own and would delete this one although it has left.
        auto* detached = new Probe (detachedGone);
        attachTo.addAndMakeVisible (detached);
        attachTo.removeChildComponent (detached);

        delete widget;
        // Pumping right after the deletion makes a late timer or posted message that still refers
        // to the widget strike here, under this entry's trace, and not during some later entry.
        pumpMessages (30);   // timers and posted deletions that were pending

        // Both flags are read before the probes are deleted by hand, because that deletion sets
        // them too.
        EXPECT_EQ (attachedGone, w.deletesAttachedChildren);
        EXPECT_FALSE (detachedGone);
        // A probe the widget spared has no owner left, so the test deletes it. Deleting one that
        // is already gone would be a double deletion, hence the check. Both probes must be gone
        // before this pass ends, as they refer to its local flags.
        if (! attachedGone)
            delete attached;
        delete detached;
    }
    // Whatever the live widgets left in the main component (tab bubbles' pictures, closed call-outs).
    pumpMessages (30);
    // Pumping comes first so that deletions already posted can finish; only what is still there
    // after that is deleted by force.
    host.main.deleteAllChildren();
}

// Each widget here is deleted through a base class other than juce::Component. That is defined
// behaviour only if the base has a virtual destructor, and the probe shows that the full
// destructor ran. The dynamic_cast crosses from one base to the other within the same object.
TEST (WidgetTeardown, WidgetsGoThroughAnyOfTheirInterfaces)
{
    FakeWidgetHost host;
    bool gone = false;
    SxUpdateComponent* row = new SxLayoutComponent (0, 1);
    dynamic_cast<juce::Component*> (row)->addAndMakeVisible (new Probe (gone));
    delete row;
    EXPECT_TRUE (gone);

    // The probe before left the flag true, so without this reset the next check would pass
    // whatever happened.
    gone = false;
    juce::MultiTimer* timed = new SxMainTabController();
    dynamic_cast<juce::Component*> (timed)->addAndMakeVisible (new Probe (gone));
    delete timed;
    EXPECT_TRUE (gone);

    gone = false;
    // The panel is never shown, so this covers deletion in its idle state.
    SxModelInputCallback* modal = new SxSlideInComponent ("p", &quiet);
    dynamic_cast<juce::Component*> (modal)->addAndMakeVisible (new Probe (gone));
    delete modal;
    EXPECT_TRUE (gone);
}

// The page is owned by the test and its tab button passes to the bar, so the two must part cleanly
// when bar and area go.
TEST (WidgetTeardown, TabBarsDeleteTheirButtonsOnceAndLeavePagesToTheirLayer)
{
    FakeWidgetHost host;
    auto page = std::make_unique<SxMainTabComponent> (256, 1);
    // Watches the button from before the hand-over. The page still exists after the bar has
    // deleted the button, and the page's own end must not delete it a second time.
    juce::Component::SafePointer<juce::Component> button (page->tabButton);
    {
        // The order matters: the area is declared last and so destroyed first, while the bar it
        // points to is still alive.
        SxTabSegmentController bar;
        SxMainTabController area;
        area.segmentController = &bar;
        bar.mainTabController = &area;
        bar.setSize (256, 40);
        area.addTab (page.get());
        area.buildSegments();
        EXPECT_EQ (page->getParentComponent(), &area);
    }
    EXPECT_EQ (button.getComponent(), nullptr);   // the bar's
    EXPECT_EQ (page->getParentComponent(), nullptr);   // the layer's, detached

    // No segment is added and buildSegments is not called, so the destructor has to cope with a
    // bar that has no buttons.
    auto* empty = new SxTabSegmentController();   // an empty bar deletes only its other children
    bool gone = false;
    empty->addAndMakeVisible (new Probe (gone));
    delete empty;
    EXPECT_TRUE (gone);
}
