#pragma once

#include "presets/browser/PresetManager.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include <memory>

class PresetGroupButton;

/** The preset bar the program uses (the grouped preset browser): the segments are
    the preset folders found under "EffectPresets". The folders directly under the
    root are categories, or, as soon as one of them has sub-folders, groups whose
    sub-folders are the categories; a group button at the left of the row shows
    the current group and opens a list of all groups. The last folder and
    category are remembered in "LastPresetFolder" and "LastPresetCategory", and a
    changed folder tree is picked up by every refresh. Message thread. */
class PresetManagerCategory : public PresetManager,
                              public SxPopoverComboBoxCallback,
                              public SxNamingDialogCallback
{
public:
    explicit PresetManagerCategory (ShellDocumentsHost* owner = nullptr);
    ~PresetManagerCategory() override;

    /** Shows the category of that name (a path relative to the root, or a folder
        name found among the groups); a name that matches nothing changes nothing. */
    virtual void showCategoryNamed (const juce::String& name);

    /** Switches the "Projects" group on or off (the owner calls it right after
        construction; this program leaves it off). On, a top folder "Projects" is
        always there and first, the add button of that folder saves the document as
        a project ("Save Project", "Replace Project?") and a click on one of its
        files opens the project instead of applying a preset. */
    virtual void setProjectsEnabled (bool on);
    bool areProjectsEnabled() const noexcept                           { return projectsEnabled; }

    /** The project file that waits for timer 1000 (save) or 1001 (open). */
    static juce::File getPendingProjectFile();

    /** Timers of a pending project save and open. */
    static constexpr int kSaveProjectTimer = 1000, kOpenProjectTimer = 1001;

    juce::File getPresetFolder() const override;
    juce::StringArray getSegmentNames() override;
    void buildOrRefresh() override;
    void selectSegment (int index) override;
    void relayoutSegments() override;
    /** The category segments again, then a refresh (the styles play no part here). */
    void rebuildSegments() override;
    void selectStyleByName (const juce::String&) override {}
    void setBarEnabled (bool on) override;

    /** Scans the folder tree; returns its signature. */
    juce::String scanFolders();
    void rebuildCategorySegments();
    void layoutCategoryBar();
    void selectGroup (int index, bool remember, const juce::File& folder, bool announce);
    void selectCategory (int index, bool remember, bool announce);
    void showFolder (const juce::File& folder, bool remember, bool announce);
    void rememberFolder (const juce::File& folder);
    juce::String relativeToRoot (const juce::File& folder) const;
    juce::File findCategoryFolder (const juce::String& name) const;
    void selectFolder (const juce::File& folder, bool announce);
    void showGroupList();
    void closeGroupList();

    void segmentChosen (int index, PresetSegmentController* source, juce::Button* segment) override;
    void buttonClicked (juce::Button* button) override;
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;
    /** The Save Project dialog's name: saves the project there, asking first when
        a project of that name exists. */
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    /** A project of the Projects group opens (timer 1001); anything else applies as a preset. */
    void applyPresetFile (const juce::String& path) override;
    void timerCallback (int timerID) override;
    void resized() override;

    const juce::Array<juce::File>& getTopFolders() const noexcept      { return topFolders; }
    const juce::Array<juce::File>& getGroupFolders() const noexcept    { return groupFolders; }
    const juce::Array<juce::File>& getCategoryFolders() const noexcept { return categoryFolders; }
    int getCurrentGroup() const noexcept                               { return currentGroup; }
    PresetGroupButton* getGroupButton() const noexcept                 { return groupButton; }
    SxPopoverComboBox* getGroupList() const noexcept                   { return groupList.get(); }
    /** The folder the strip shows. */
    juce::File getShownFolder() const;

protected:
    PresetImageList* createStrip() override;
    bool isCategoryForm() const override                 { return true; }

private:
    juce::Array<juce::File> topFolders, groupFolders, categoryFolders;
    int currentGroup = -1;
    bool projectsEnabled = false;
    juce::Component::SafePointer<SxNamingDialog> projectDialog;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    void startProjectSave();
    juce::String folderSignature;
    PresetGroupButton* groupButton = nullptr;
    std::unique_ptr<SxPopoverComboBox> groupList;

    void runStartSelection();
    int lastIndexOf (const juce::Array<juce::File>& folders, const juce::File& folder) const;
    int groupHolding (const juce::File& folder) const;
};
