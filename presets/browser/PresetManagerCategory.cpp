/*
 * Lists the preset folders on disk as a row of segments, and shows the presets of the chosen
 * folder in the strip. A scan fills the folder lists, the segments are rebuilt from the category
 * list, and choosing one sets the strip's category, a path relative to the preset root, and
 * rebuilds the strip. When a top folder has subfolders, the top folders become groups picked from
 * a popover, and the segments show the subfolders of the current group. Project files are saved
 * and opened through one shared pending file and short timers.
 */
#include "presets/browser/PresetManagerCategory.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ShellDocuments.h"

#include "app/shell/ModalOverlayHost.h"
#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/ShellProduct.h"
#include "presets/browser/NaturalOrder.h"
#include "presets/browser/PresetBarButtons.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"

PresetManagerCategory::PresetManagerCategory (ShellDocumentsHost* ownerToUse) : PresetManager (ownerToUse) {}

PresetManagerCategory::~PresetManagerCategory()
{
    // The list is closed here, while the owner pointer and the list are still intact, so that a
    // call-out that is still modal is ended properly.
    closeGroupList();
}

PresetImageList* PresetManagerCategory::createStrip()
{
    return new PresetImageListCategory ({}, owner);
}

//==============================================================================
juce::String PresetManagerCategory::scanFolders()
{
    // Reads the disk into topFolders, groupFolders, categoryFolders and currentGroup, and returns
    // a signature of what it found. Callers that want to detect a change must copy folderSignature
    // before calling, because it is overwritten here.
    const juce::File root = getPresetRootFolder();
    topFolders = NaturalOrder::listFolders (root);
    if (projectsEnabled)
    {
        // The Projects group is always there, and first.
        const juce::File projects = root.getChildFile ("Projects");
        // Removed before the insert below, so that the folder appears once and at index 0,
        // wherever the listing had put it.
        topFolders.removeAllInstancesOf (projects);
        if (! projects.isDirectory())
            projects.createDirectory();
        topFolders.insert (0, projects);
    }
    // For top folders A (holding x and y) and B (empty) the signature becomes "|A/x:y:|B/|". With
    // no folders it is still "|", so an empty folderSignature can only mean that a scan is due.
    juce::String signature = "|";
    bool groups = false;
    for (const auto& top : topFolders)
    {
        signature << top.getFileName() << "/";
        const auto subs = NaturalOrder::listFolders (top);
        for (const auto& sub : subs)
            signature << sub.getFileName() << ":";
        signature << "|";
        // One subfolder anywhere is enough to switch the whole bar to two levels. A top folder
        // without subfolders then becomes a group with no categories.
        groups = groups || ! subs.isEmpty();
    }
    if (groups)
    {
        groupFolders = topFolders;
        // The clamp turns the -1 of a flat scan into 0 and pulls the index back when groups have
        // disappeared.
        currentGroup = juce::jlimit (0, groupFolders.size() - 1, currentGroup);
        categoryFolders = NaturalOrder::listFolders (groupFolders[currentGroup]);
    }
    else
    {
        groupFolders.clear();
        currentGroup = -1;
        // In the flat form the top folders are themselves the categories, and currentGroup is -1.
        categoryFolders = topFolders;
    }
    folderSignature = signature;
    return signature;
}

juce::StringArray PresetManagerCategory::getSegmentNames()
{
    // Scans on demand, so names are available before the first build and after setProjectsEnabled
    // has cleared the signature.
    if (folderSignature.isEmpty())
        scanFolders();
    juce::StringArray names;
    for (const auto& f : categoryFolders)
        names.add (f.getFileName());
    return names;
}

// Gives the form kept in the strip's category and in the settings, such as "Film/Warm", with
// forward slashes on every platform. The root itself, or a folder outside it, gives an empty
// string.
juce::String PresetManagerCategory::relativeToRoot (const juce::File& folder) const
{
    const juce::File root = getPresetRootFolder();
    if (! folder.isAChildOf (root))
        return {};
    return folder.getRelativePathFrom (root).replaceCharacter ('\\', '/');
}

// The reverse of relativeToRoot: an empty category means the root.
juce::File PresetManagerCategory::getShownFolder() const
{
    const juce::File root = getPresetRootFolder();
    if (presetStrip == nullptr || presetStrip->category.isEmpty())
        return root;
    const juce::File folder = root.getChildFile (presetStrip->category);
    // A category that resolves outside the root, for instance through "..", falls back to the
    // root.
    return folder.isAChildOf (root) ? folder : root;
}

juce::File PresetManagerCategory::getPresetFolder() const
{
    return getShownFolder();
}

// Returns -1 when the folder is not listed. Callers that need a valid choice wrap the result in
// jmax (0, ...), which turns a miss into the first entry.
int PresetManagerCategory::lastIndexOf (const juce::Array<juce::File>& folders, const juce::File& folder) const
{
    for (int i = folders.size(); --i >= 0;)
        if (folders[i] == folder)
            return i;
    return -1;
}

// Matches the group folder itself as well as anything below it. In the flat form there are no
// groups, so the result is -1.
int PresetManagerCategory::groupHolding (const juce::File& folder) const
{
    for (int i = groupFolders.size(); --i >= 0;)
        if (groupFolders[i] == folder || folder.isAChildOf (groupFolders[i]))
            return i;
    return -1;
}

//==============================================================================
void PresetManagerCategory::buildOrRefresh()
{
    // With the children in place this is a refresh: it passes false for remember and announce, so
    // neither the stored choice nor the owner is touched.
    if (presetStrip != nullptr && styleSegments != nullptr)
    {
        const juce::File shown = getShownFolder();
        // Copied first because scanFolders replaces folderSignature. With unchanged folders just
        // the strip is rebuilt, and the segments keep their selection and scroll position.
        const juce::String old = folderSignature;
        if (scanFolders().equalsIgnoreCase (old))
        {
            presetStrip->rebuild();
            return;
        }
        if (groupFolders.isEmpty())
        {
            rebuildCategorySegments();
            if (categoryFolders.isEmpty())
                showFolder (getPresetRootFolder(), false, false);
            else
                selectCategory (juce::jmax (0, lastIndexOf (categoryFolders, shown)), false, false);
        }
        else
            selectGroup (juce::jmax (0, groupHolding (shown)), false, shown, false);
        return;
    }

    scanFolders();
    // The base builds the shared children; segmentRow and insidePanel are used straight afterwards
    // and must exist by then.
    PresetManager::buildOrRefresh();
    const juce::String h (kRowHeight);
    setRelativeBounds (*segmentRow, "30, 0, left + parent.width-60, top + " + h);
    if (! applicationChoice)
        setRelativeBounds (*segmentRow, "60, 0, left + parent.width-60-150, top + " + h);

    groupButton = new PresetGroupButton ("presetGroupButton");
    groupButton->textColour = applicationChoice ? juce::Colour (230, 230, 230) : juce::Colour (67, 67, 67);
    groupButton->setAlwaysOnTop (true);
    groupButton->setWantsKeyboardFocus (true);
    groupButton->addListener (this);
    // Added hidden; layoutCategoryBar shows it once there are groups.
    insidePanel->addChildComponent (groupButton);

    if (applicationChoice)
    {
        auto* change = new juce::TextButton ("changeAppButton");
        change->setButtonText ("Change App");
        change->setTooltip ("Choose which application you would like to use.");
        change->addListener (this);
        addAndMakeVisible (change);
        setRelativeBounds (*change, "50, 3, left + 120, top + 22");
        change->setEnabled (false);
        changeApplicationButton = change;
    }

    // The segments must exist before the start selection, because selectCategory rejects an index
    // that has no segment.
    rebuildCategorySegments();
    // Applied again now, since the group button did not exist when the state was last set.
    setBarEnabled (segmentCallbacksEnabled);
    runStartSelection();
}

void PresetManagerCategory::runStartSelection()
{
    // Chooses what the bar shows after the first build. Each path passes false for remember, so
    // starting up does not overwrite the stored choice.
    auto* file = owner != nullptr ? owner->getSettings() : nullptr;
    juce::File shown;
    // A flat bar of a product without layers skips the stored folder and so starts at its first
    // category.
    if ((owner != nullptr && owner->getProduct().usesLayers) || ! groupFolders.isEmpty())
    {
        const juce::String last = file != nullptr ? file->getValue ("LastPresetFolder") : juce::String();
        if (last.isNotEmpty())
            shown = findCategoryFolder (last);
    }
    if (groupFolders.isEmpty() && categoryFolders.isEmpty())
        return showFolder (getPresetRootFolder(), false, false);
    if (groupFolders.isEmpty())
    {
        int index = juce::jmax (0, lastIndexOf (categoryFolders, shown));
        // When the stored folder cannot be found, the stored index is the second choice. With four
        // categories a stored 3 is used, while 4 or -1 gives 0.
        if (shown == juce::File() && owner != nullptr && owner->getProduct().usesLayers)
        {
            index = file != nullptr ? file->getIntValue ("LastPresetCategory", 0) : 0;
            if (! (index >= 1 && index < categoryFolders.size()))
                index = 0;
        }
        return selectCategory (index, false, false);
    }
    // An unknown or empty folder leads to group 0; selectGroup then picks the category.
    selectGroup (juce::jmax (0, groupHolding (shown)), false, shown, false);
}

// Replaces the segment controller with one built from categoryFolders and lays the bar out again.
// The old controller is deleted, so no pointer to it or its segments may be kept across this call.
// No segment is selected here; that is left to the caller.
void PresetManagerCategory::rebuildCategorySegments()
{
    if (segmentContent == nullptr)
        return;
    if (styleSegments != nullptr)
    {
        delete styleSegments;
        styleSegments = nullptr;
    }
    styleSegments = new PresetSegmentController (true);
    styleSegments->setName ("presetSegmentController");
    styleSegments->callback = this;
    styleSegments->setEnabled (segmentCallbacksEnabled);
    segmentContent->addAndMakeVisible (styleSegments);
    styleSegments->setBounds (0, 0, juce::jmax (1, segmentContent->getWidth()), kRowHeight);
    setRelativeBounds (*styleSegments, "0, 0, left + parent.width, top + parent.height");
    const auto names = getSegmentNames();
    for (int i = 0; i < names.size(); ++i)
    {
        juce::Image normal, down;
        segmentImages (i, names.size(), normal, down);
        styleSegments->addSegment (normal, normal, down, names[i]);
    }
    // Stays 0 without categories, which gives the content no width.
    int width = 0;
    if (! names.isEmpty())
    {
        styleSegments->fitToLabels = true;
        styleSegments->layoutSegments();
        width = styleSegments->totalWidth();
    }
    styleSegments->setAlwaysOnTop (true);
    segmentContent->setBounds (0, 0, width, kRowHeight);
    segmentContent->setVisible (true);
    // The content is scrolled back to the start only while the scroller is showing it.
    if (segmentScroller != nullptr && segmentScroller->getViewedComponent() == segmentContent)
        segmentScroller->setViewPosition (0, 0);
    // Must follow the setBounds above, because the centring is worked out from the width of the
    // content.
    layoutCategoryBar();
    // New segments can change the tiled layout, so the strip and the position over the dock are
    // brought into line with it, in that order.
    if (tiledMode)
    {
        layoutSegmentsTiled();
        layoutPresetStrip();
        positionOverDock();
    }
}

// The first call uses the folder lists already held; buildOrRefresh then scans the disk and
// rebuilds again if the folders differ. On a bar not yet built the first call returns at once and
// the second does the building.
void PresetManagerCategory::rebuildSegments()
{
    rebuildCategorySegments();
    buildOrRefresh();
}

// Places the group button, the segment row and the scroller for the current folders. It returns
// early until those parts exist, so it may be called during construction or an early resize.
void PresetManagerCategory::layoutCategoryBar()
{
    if (segmentRow == nullptr || segmentScroller == nullptr || segmentContent == nullptr)
        return;
    const juce::String h (kRowHeight);
    const bool groups = ! groupFolders.isEmpty();
    int g = 0;
    if (groupButton != nullptr)
    {
        const juce::Font font (14.0f, juce::Font::bold);
        int widest = 0;
        for (const auto& f : groupFolders)
            widest = juce::jmax (widest, font.getStringWidth (f.getFileName()));
        // The width follows the widest group name, not the current one, so the row does not shift
        // when another group is picked. A widest name of 60 pixels gives 106.
        g = juce::jlimit (80, 200, widest + 46);
        groupButton->setVisible (groups);
        setRelativeBounds (*groupButton, "0, 0, left + " + juce::String (g) + ", top + " + h);
    }
    const int left = groups ? g + 30 : (applicationChoice ? 30 : 60);
    // This is the left margin plus the space kept free on the right. With a 106 pixel group
    // button, left is 136 and right is 269, so the row starts at 136 and ends 133 pixels before
    // the parent's edge. With an application choice 30 pixels stay free.
    const int right = applicationChoice ? left + 30 : left + 133;
    setRelativeBounds (*segmentRow, juce::String (left) + ", 0, left + parent.width - " + juce::String (right) + ", top + " + h);
    segmentRow->setVisible (! categoryFolders.isEmpty());
    if (tiledMode)
        layoutSegmentsTiled();
    else if (! categoryFolders.isEmpty())
    {
        const int w = segmentContent->getWidth();
        // Segments narrower than the row get a scroller of exactly their width, centred: 200
        // pixels in a row of 500 start at 150. Wider ones fill the row and scroll.
        if (w < segmentRow->getWidth())
            setRelativeBounds (*segmentScroller, "(parent.width - " + juce::String (w) + ") / 2, 0, left + " + juce::String (w) + ", top + " + h);
        else
            setRelativeBounds (*segmentScroller, "0, 0, left + parent.width, top + " + h);
    }
    // Comes last, after the scroller has its new bounds.
    updateArrowButtons();
}

void PresetManagerCategory::resized()
{
    PresetManager::resized();
    // The choice between a centred and a full-width scroller depends on the row's width, so it is
    // made again after each resize outside tiled mode.
    if (! tiledMode)
        layoutCategoryBar();
}

void PresetManagerCategory::relayoutSegments()
{
    if (! tiledMode)
        PresetManager::relayoutSegments();
    else
        layoutSegmentsTiled();
    // Runs after the base layout, so the bounds set here for the row and scroller are the ones
    // that hold.
    layoutCategoryBar();
}

//==============================================================================
void PresetManagerCategory::selectGroup (int index, bool remember, const juce::File& folder, bool announce)
{
    // Makes a group current, reads its subfolders afresh and rebuilds the segments before choosing
    // among them. The index is clamped, and the folder argument names the category to show.
    if (groupFolders.isEmpty() || presetStrip == nullptr)
        return;
    currentGroup = juce::jlimit (0, groupFolders.size() - 1, index);
    categoryFolders = NaturalOrder::listFolders (groupFolders[currentGroup]);
    if (groupButton != nullptr)
    {
        const juce::String name = groupFolders[currentGroup].getFileName();
        groupButton->setButtonText (name);
        groupButton->setTooltip ("Preset group: " + name + ". Click to choose another group.");
    }
    rebuildCategorySegments();
    if (! categoryFolders.isEmpty())
    {
        juce::File target = folder;
        // Without a given folder the last remembered one is tried. If it lies in another group,
        // the lookup below misses and the first category is taken.
        if (target == juce::File())
            if (auto* file = owner != nullptr ? owner->getSettings() : nullptr)
            {
                const juce::String last = file->getValue ("LastPresetFolder");
                if (last.isNotEmpty())
                    target = getPresetRootFolder().getChildFile (last);
            }
        selectCategory (juce::jmax (0, lastIndexOf (categoryFolders, target)), remember, announce);
    }
    else
        showFolder (groupFolders[currentGroup], remember, announce);
}

// Selects the segment, scrolls it into place and points the strip at its folder. An index outside
// either the folder list or the segments changes nothing, which guards against the two being out
// of step.
void PresetManagerCategory::selectCategory (int index, bool remember, bool announce)
{
    if (styleSegments == nullptr || index < 0 || index >= categoryFolders.size() || index >= styleSegments->getNumSegments())
        return;
    styleSegments->selectSegment (index);
    bool moved = false;
    centreSegment (segmentScroller, styleSegments, index, moved);
    // Set before the rebuild, which would otherwise still work with the previous category.
    presetStrip->category = relativeToRoot (categoryFolders[index]);
    presetStrip->rebuild();
    if (remember)
    {
        // The index is kept beside the path because runStartSelection can fall back on it. The
        // save inside rememberFolder writes both.
        if (auto* file = owner != nullptr ? owner->getSettings() : nullptr)
            file->setValue ("LastPresetCategory", index);
        rememberFolder (categoryFolders[index]);
    }
    if (announce && ownerCallback != nullptr)
        ownerCallback->categoryShown();
}

// Shows a folder that has no segment of its own: the root, or a group without subfolders. For the
// root the category becomes empty, which getShownFolder reads as the root again.
void PresetManagerCategory::showFolder (const juce::File& folder, bool remember, bool announce)
{
    if (presetStrip == nullptr)
        return;
    presetStrip->category = relativeToRoot (folder);
    presetStrip->rebuild();
    if (remember)
        rememberFolder (folder);
    if (announce && ownerCallback != nullptr)
        ownerCallback->categoryShown();
}

void PresetManagerCategory::rememberFolder (const juce::File& folder)
{
    if (auto* file = owner != nullptr ? owner->getSettings() : nullptr)
    {
        // Stored relative to the root, so the setting still fits if the whole preset folder is
        // moved.
        file->setValue ("LastPresetFolder", relativeToRoot (folder));
        file->saveIfNeeded();
    }
}

// Turns a stored path or a bare folder name into a folder, trying the most exact reading first. An
// empty File means that nothing matched.
juce::File PresetManagerCategory::findCategoryFolder (const juce::String& given) const
{
    juce::String name = given.trim();
    if (name.isEmpty())
        return {};
    const juce::File root = getPresetRootFolder();
    const juce::String prefix = root.getFileName() + "/";
    // A path may start with the root's own name: with a root called Presets, "Presets/Film/Warm"
    // is looked up as "Film/Warm".
    if (name.startsWith (prefix))
        name = name.substring (prefix.length());
    const juce::File direct = root.getChildFile (name);
    // The child test rejects the root itself and paths that climb out of it.
    if (direct.isDirectory() && direct.isAChildOf (root))
        return direct;
    // Names are compared without regard to case. The categories on show come first, so when two
    // groups hold folders of the same name, the one in the current group wins.
    for (const auto& f : categoryFolders)
        if (f.getFileName().equalsIgnoreCase (name))
            return f;
    for (const auto& group : groupFolders)
        for (const auto& f : NaturalOrder::listFolders (group))
            if (f.getFileName().equalsIgnoreCase (name))
                return f;
    for (const auto& f : topFolders)
        if (f.getFileName().equalsIgnoreCase (name))
            return f;
    return {};
}

void PresetManagerCategory::showCategoryNamed (const juce::String& name)
{
    const juce::File folder = findCategoryFolder (name);
    // An unknown name leaves the bar as it is.
    if (folder != juce::File())
        selectFolder (folder, true);
}

// Shows a folder wherever it sits, switching groups if needed, and stores it as the last choice.
// The bar is built first if it does not exist yet.
void PresetManagerCategory::selectFolder (const juce::File& folder, bool announce)
{
    if (presetStrip == nullptr || styleSegments == nullptr)
        buildOrRefresh();
    for (int g = 0; g < groupFolders.size(); ++g)
        if (folder == groupFolders[g] || folder.isAChildOf (groupFolders[g]))
        {
            // Another group needs new segments, so selectGroup finishes the job; if the folder is
            // not one of that group's categories, its first category is shown.
            if (g != currentGroup)
                return selectGroup (g, true, folder, announce);
            if (categoryFolders.isEmpty())
                return showFolder (groupFolders[g], true, announce);
            break;
        }
    const int index = lastIndexOf (categoryFolders, folder);
    // Within the current group, a folder without a segment, such as the group folder itself or one
    // nested deeper, leaves the selection alone.
    if (index < 0)
        return;
    if (! announce || styleSegments == nullptr || index >= styleSegments->getNumSegments())
        return selectCategory (index, true, announce);
    // An announced choice takes the same route as a click: segmentChosen stores it, updates the
    // strip and tells the owner.
    styleSegments->selectSegment (index);
    segmentChosen (index, styleSegments, styleSegments->getSegment (index));
}

void PresetManagerCategory::selectSegment (int index)
{
    if (presetStrip == nullptr || styleSegments == nullptr)
        buildOrRefresh();
    // A choice made from code is neither stored nor announced, unlike a click.
    selectCategory (index, false, false);
}

void PresetManagerCategory::segmentChosen (int index, PresetSegmentController* source, juce::Button*)
{
    // Calls from any controller other than the current one are ignored.
    if (! segmentCallbacksEnabled || source != styleSegments)
        return;
    bool moved = false;
    centreSegment (segmentScroller, styleSegments, index, moved);
    auto* file = owner != nullptr ? owner->getSettings() : nullptr;
    if (file != nullptr)
        file->setValue ("LastPresetCategory", index);
    if (index >= 0 && index < categoryFolders.size())
        rememberFolder (categoryFolders[index]);
    if (file != nullptr)
        file->saveIfNeeded();
    // Both values are already stored above, hence false for remember. The owner is told last, when
    // the strip already shows the new folder.
    selectCategory (index, false, false);
    if (ownerCallback != nullptr)
        ownerCallback->categoryShown();
}

//==============================================================================
void PresetManagerCategory::closeGroupList()
{
    if (groupList == nullptr)
        return;
    // The call-out is reached through the list, so its overlay has to be ended before the reset
    // below destroys the list. It is ended only if it is the modal component at present.
    if (owner != nullptr && groupList->callOut != nullptr && juce::Component::getCurrentlyModalComponent() == groupList->callOut)
        owner->getOverlays().endModalOverlay (groupList->callOut);
    groupList.reset();
}

void PresetManagerCategory::showGroupList()
{
    if (groupFolders.isEmpty() || groupButton == nullptr || ! segmentCallbacksEnabled)
        return;
    closeGroupList();
    const int n = juce::jmax (groupFolders.size(), 1);
    auto* top = groupButton->getTopLevelComponent();
    const int a = top->getLocalPoint (groupButton, juce::Point<int>()).y;
    const int b = top->getHeight() - a - groupButton->getHeight();
    // The rows shrink to suit the larger of the spaces above and below the button. With 448 pixels
    // and 14 groups, 400 / 14 - 3 gives 25, and the list is 14 * 28 = 392 high. With 20 groups the
    // result of 17 is raised to 22.
    const int rowHeight = juce::jlimit (22, 26, (juce::jmax (a, b) - 48) / n - 3);
    const juce::Font font (14.0f);
    int widest = 0;
    for (const auto& f : groupFolders)
        widest = juce::jmax (widest, font.getStringWidth (f.getFileName()));
    const int width = juce::jlimit (110, 240, widest + 40);
    groupList = std::make_unique<SxPopoverComboBox> ("presetGroupList", width, n * (rowHeight + 3), true);
    groupList->setRowHeight (rowHeight);
    groupList->callback = this;
    // The current group stands out by its colour.
    for (int i = 0; i < groupFolders.size(); ++i)
        groupList->addItem (groupFolders[i].getFileName(), 14.0f,
                            i == currentGroup ? juce::Colour (0, 186, 202) : juce::Colour (250, 250, 250));
    groupList->showPopover (groupButton);
}

void PresetManagerCategory::popoverItemSelected (SxPopoverComboBox* box, int index)
{
    // Ignores a call from a list that has since been replaced.
    if (box != groupList.get())
        return;
    // Picking the group already shown leaves the category as it is.
    if (index >= 0 && index < groupFolders.size() && index != currentGroup)
    {
        // The list is closed after its own callback has returned.
        juce::Component::SafePointer<PresetManagerCategory> self (this);
        // The safe pointer covers the case where the bar is deleted before the queued call runs.
        juce::MessageManager::callAsync ([self] { if (self != nullptr) self->closeGroupList(); });
        selectGroup (index, true, {}, true);
    }
}

void PresetManagerCategory::buttonClicked (juce::Button* button)
{
    if (button == groupButton)
        return showGroupList();
    if (button != nullptr && button->getName() == "addPresetButton")
    {
        if (isTimerRunning (kSaveProjectTimer))
            return;   // a project save is pending
        // In the Projects folder the add button saves a whole project instead of a preset. The
        // dialog's answer arrives in namingDialogFinished; other clicks go on to the base class.
        if (projectsEnabled && presetStrip != nullptr && presetStrip->getPresetFolder ({}).getFileName() == "Projects")
        {
            projectDialog = new SxNamingDialog ("PresetSaveDialog", this, "Save Project");
            return;
        }
    }
    PresetManager::buttonClicked (button);
}

//==============================================================================
namespace
{
    // One file shared by all bars, created on first use. Saving and opening both go through it, so
    // the latest assignment is the one a pending timer acts on.
    juce::File& pendingProject()
    {
        static juce::File file;
        return file;
    }
}

juce::File PresetManagerCategory::getPendingProjectFile()
{
    return pendingProject();
}

void PresetManagerCategory::setProjectsEnabled (bool on)
{
    projectsEnabled = on;
    // A scan never yields an empty signature, so the next refresh is sure to see a difference and
    // rebuild the segments. Nothing on screen changes until then.
    folderSignature.clear();
}

// Accepts a name only from the dialog this bar opened, and ignores a blank one. The target is
// stored at once, so the save can start later from the timer or after the question about
// replacing.
void PresetManagerCategory::namingDialogFinished (const juce::String& name, SxNamingDialog* dialog)
{
    if (dialog == nullptr || dialog != projectDialog.getComponent() || name.trim().isEmpty() || presetStrip == nullptr)
        return;
    const juce::String extension = owner != nullptr ? owner->getProduct().projectExtension : juce::String ("qvpp");
    // Characters that are not allowed in file names are removed from the typed name.
    pendingProject() = presetStrip->getPresetFolder ({}).getChildFile (juce::File::createLegalFileName (name.trim()) + "." + extension);
    if (! pendingProject().existsAsFile())
        return startProjectSave();

    if (owner != nullptr)
        if (auto* view = owner->getCanvasView())
            view->setMouseCursor (juce::MouseCursor::NormalCursor);
    // The box returns at once and its answer may come after the bar has gone. The weak pointer
    // lets the callback notice that before it touches this.
    std::weak_ptr<bool> watch = alive;
    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "Replace Project?",
                                             "You already have a project named \"" + name.trim() + "\". Would you like to replace it?",
                                             nullptr,
                                             juce::ModalCallbackFunction::create ([this, watch] (int result)
                                             {
                                                 if (watch.expired())
                                                     return;
                                                 // Zero is Cancel, and the existing project is then
                                                 // left untouched.
                                                 if (result != 0)
                                                     startProjectSave();
                                             }));
}

void PresetManagerCategory::startProjectSave()
{
    if (owner != nullptr)
        owner->getRenderCycle().showActivityIndicator ("Saving Project...", true, true);
    // The delay hands control back to the message loop, so the indicator can be drawn before the
    // save begins. While it runs, buttonClicked ignores the add button.
    startTimer (kSaveProjectTimer, 100);
}

void PresetManagerCategory::applyPresetFile (const juce::String& path)
{
    const juce::File file (path);
    // A file counts as a project when it lies directly in a folder named Projects; anything else
    // is applied as a normal preset.
    if (! projectsEnabled || file.getParentDirectory().getFileName() != "Projects")
        return PresetManager::applyPresetFile (path);
    // Assigned before the timer check, so a second choice within the 100 ms replaces the first
    // without starting another open.
    pendingProject() = file;
    if (isTimerRunning (kOpenProjectTimer))
        return;   // the pending open takes the new path
    if (owner != nullptr)
        owner->getRenderCycle().showActivityIndicator ("Laoding Project...", true, true);
    startTimer (kOpenProjectTimer, 100);
}

void PresetManagerCategory::timerCallback (int timerID)
{
    if (timerID != kSaveProjectTimer && timerID != kOpenProjectTimer)
        return PresetManager::timerCallback (timerID);
    // A MultiTimer keeps firing until stopped, so stopping it first makes the save or open happen
    // once.
    stopTimer (timerID);
    ShellDocuments* documents = owner != nullptr ? owner->getShellDocuments() : nullptr;
    if (timerID == kSaveProjectTimer)
    {
        if (documents != nullptr)
            documents->saveProjectFile (pendingProject());
        buildOrRefresh();   // the new project is listed
        if (owner != nullptr)
            owner->getRenderCycle().removeActivityIndicator();
    }
    else if (documents != nullptr)
        documents->openProjectFile (pendingProject());
}

// The group button is missing until the bar is built, so buildOrRefresh calls this again once it
// has been made.
void PresetManagerCategory::setBarEnabled (bool on)
{
    PresetManager::setBarEnabled (on);
    if (groupButton != nullptr)
        groupButton->setEnabled (on);
}
