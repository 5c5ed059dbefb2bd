#pragma once

#include "widgets/base/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxImageButton;
class SxTool;

/** One tool of a tool bar: its name, its three button pictures, its own controls
    (owned: deleted with the entry) and the tool (not owned). */
class SxToolLayoutComponent
{
public:
    SxToolLayoutComponent (const juce::String& name, SxTool* tool, std::unique_ptr<juce::Component> controls);
    virtual ~SxToolLayoutComponent();

    juce::String name;
    juce::Image normalImage, overImage, downImage;   ///< taken from the tool's button
    std::unique_ptr<juce::Component> controls;       ///< shown in the current-tool area while current
    SxTool* tool;                                    ///< not owned
    bool selected = false;                           ///< the tool is the application's current tool
};

//==============================================================================
/** A tool bar: a row of tool buttons, a separator, and beside them the current
    tool's own controls. Clicking a button makes its tool the application's current
    canvas tool; clicking the current tool's button again turns the tool off, and
    once more on. The host adds the tools, then builds the bar. */
class SxToolLayoutController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxToolLayoutController();
    ~SxToolLayoutController() override;

    /** Appends an entry. */
    virtual void addToolEntry (std::unique_ptr<SxToolLayoutComponent> entry);
    /** Appends an entry for the tool with its controls. */
    virtual void addTool (const juce::String& name, std::unique_ptr<juce::Component> controls, SxTool* tool);
    /** Turns the current tool off when it is on, else on again. */
    virtual void toggleCurrentTool();
    /** Makes the entry current (nothing when it is already). */
    virtual void selectToolEntry (SxToolLayoutComponent* entry);
    /** Builds the button row, the separator and the current-tool area anew. */
    virtual void buildToolBar();

    /** A button named by its entry index: the current one toggles, another selects. */
    void buttonClicked (juce::Button* button) override;

    /** The button of the entry, or null before the bar is built. */
    SxImageButton* getButtonFor (const SxToolLayoutComponent* entry) const;

    std::vector<std::unique_ptr<SxToolLayoutComponent>> entries;
    std::vector<SxImageButton*> toolButtons;        ///< one per entry, in entry order (children of the row)
    SxToolLayoutComponent* currentEntry = nullptr;
    SxComponent* insideComponent = nullptr;         ///< "insideComponent": the row, the separator and the area
    SxComponent* mainToolsComponent = nullptr;      ///< "mainToolsComponent": the buttons
    SxComponent* currentToolComponent = nullptr;    ///< "currentToolComponent": the current tool's controls

private:
    void showLook (SxToolLayoutComponent& entry, bool asSelected);
    void setApplicationTool (SxTool* tool);
    void detachControls();
};
