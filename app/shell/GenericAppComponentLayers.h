#pragma once

#include "app/online/SxProShareController.h"
#include "app/shell/GenericAppComponent.h"

class SxCallOutBox;
class SxProShareSendToAppController;

/** The main component of a program with a layer stack: it finishes the start-up
    one turn of 100 ms after the window is up (timer 1000; 1 ms for a batch run,
    whose window nobody watches), replaces the first
    tooltips, sends the Info button to the product tips where the product has them,
    and selects all layers through the layer list. Project files come with their
    own parts. Outside host modes the Save button opens the Save/Share list (save,
    save preset, follow us, send to the maker's other programs). Message thread. */
class GenericAppComponentLayers : public GenericAppComponent,
                                  public SxProShareDialogCallback
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    /** Starts timer 1000 (100 ms, 1 ms in a batch run); its firing runs the
        generic completion. */
    void onInitializeComplete() override;

    /** The final tooltips. */
    void setUpTooltipsAndLayout() override;

    /** "infoButton" opens the product tips when the product has them; everything
        else goes to the generic dispatch. */
    void controlChanged (juce::Component* control) override;

    /** Select All: every row of the layer panel. */
    void selectAll() override;

    /** Stops the timer first; 1000 runs the generic completion, the rest go on. */
    void timerCallback (int timerID) override;

    //==============================================================================
    // The Save/Share list
    /** Makes the list (280 x 1640 until it is shown). */
    void showShareDialog();
    /** Fills the list when it is not built and shows it in a call-out box at the component. */
    void showSharePopover (juce::Component* attachTo);
    void shareActionChosen (int type) override;
    void shareDialogClosed() override;
    /** What "Save Project" and further save rows of a product would add (none here). */
    virtual bool offersProjectEntry() const                   { return false; }
    virtual void addFurtherSaveRows (SxProShareController&)   {}

    SxProShareController* getShareList() const noexcept                 { return shareList.get(); }
    SxProShareSendToAppController* getSendToController() const noexcept { return sendTo.get(); }
    SxCallOutBox* getShareCallOut() const noexcept                      { return shareCallOut.get(); }

private:
    std::unique_ptr<SxProShareSendToAppController> sendTo;
    std::unique_ptr<SxProShareController> shareList;
    std::unique_ptr<SxCallOutBox> shareCallOut;
    void forgetShareCallOut();
};
