/*
 * Exercises the running app on its own: each tick that finds the app idle carries out at most one
 * action, such as randomizing, scribbling or undoing, and logs it. In queue mode refreshQueue
 * first puts prerequisites at the front, and an empty queue leads to a weighted draw; outside it a
 * fixed plan is worked through and rebuilt when used up. performAction drives the real buttons,
 * sliders and canvas, which the app helpers look up afresh on each call. Random choices go through
 * nextRandom, so a seed fixes the sequence of draws.
 */
#include "optional/ui/addons/TestAutomatedAddon.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/crop/CropController.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/LayerItem.h"
#include "presets/browser/PresetImageList.h"
#include "tools/brush/SxBrushTool.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/sliders/SxSliderBase.h"

#include <algorithm>
#include <set>

namespace
{
    // Null while there is no main component or it has another type. The app helpers at the end of
    // the file build on this and answer with null, false or a neutral value, so callers have to
    // test their results.
    GenericAppComponent* mainApp()
    {
        return dynamic_cast<GenericAppComponent*> (getMainAppComponent());
    }

    /** The first component of the type under the parent (depth first), or null. */
    template <class T>
    T* findUnder (juce::Component* parent)
    {
        if (parent == nullptr)
            return nullptr;
        for (auto* child : parent->getChildren())
        {
            if (auto* typed = dynamic_cast<T*> (child))
                return typed;
            if (auto* inner = findUnder<T> (child))
                return inner;
        }
        return nullptr;
    }

    // Searches depth first and leaves the parent itself out. With duplicate IDs the first match in
    // child order wins, even if another lies less deep.
    juce::Component* findById (juce::Component* parent, const juce::String& id)
    {
        if (parent == nullptr)
            return nullptr;
        for (auto* child : parent->getChildren())
        {
            if (child->getComponentID() == id)
                return child;
            if (auto* inner = findById (child, id))
                return inner;
        }
        return nullptr;
    }

    /** "12 Dec 2026 2:25:55pm". */
    juce::String sessionTime (const juce::Time& t)
    {
        return juce::String (t.getDayOfMonth()) + " " + t.getMonthName (true) + " " + juce::String (t.getYear()) + " "
               + juce::String (t.getHoursInAmPmFormat()) + ":" + juce::String (t.getMinutes()).paddedLeft ('0', 2) + ":"
               + juce::String (t.getSeconds()).paddedLeft ('0', 2) + (t.isAfternoon() ? "pm" : "am");
    }

    /** "14:25:55", hours without a leading zero. */
    juce::String lineTime (const juce::Time& t)
    {
        return juce::String (t.getHours()) + ":" + juce::String (t.getMinutes()).paddedLeft ('0', 2) + ":"
               + juce::String (t.getSeconds()).paddedLeft ('0', 2);
    }

    /** The log files of this process that have had their session line. */
    std::set<juce::String>& startedLogs()
    {
        static std::set<juce::String> started;
        return started;
    }
}

//==============================================================================
TestAutomatedAddon::TestAutomatedAddon()
    : TestAutomatedAddon (juce::Random::getSystemRandom().nextInt64())
{
}

TestAutomatedAddon::TestAutomatedAddon (juce::int64 seed)
    : logFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("QuorAutoTest.log")),
      random (seed)
{
}

TestAutomatedAddon::~TestAutomatedAddon() = default;

// The one place that reads the generator; results run from 0 up to but not including 1. An extra
// call anywhere shifts all later choices of a seeded run.
float TestAutomatedAddon::nextRandom()
{
    return random.nextFloat();
}

// Five items and a draw of 0.73 give 3.65, so index 3. An n below 1 also returns 0, which is no
// valid index into an empty list: callers test for that first. The clamp covers a product that
// rounds up to n.
int TestAutomatedAddon::randomIndex (int n)
{
    if (n < 1)
        return 0;
    return juce::jlimit (0, n - 1, (int) (nextRandom() * (float) n));
}

bool TestAutomatedAddon::queueHolds (const std::vector<int>& q, int number)
{
    return std::find (q.begin(), q.end(), number) != q.end();
}

//==============================================================================
void TestAutomatedAddon::tick()
{
    // Guards against re-entry: an action can set sliders or send mouse events synchronously, and a
    // tick arriving during that must not start a second one.
    if (busy)
        return;
    busy = true;
    // Clears busy on every way out of the function, early returns included; without it one such
    // return would stop all later ticks.
    struct Release { bool& flag; ~Release() { flag = false; } } release { busy };

    // Checked ahead of the wait counter, so waitTicks counts down only on ticks when the app is
    // neither rendering nor paused.
    if (appIsRendering() || paused)
        return;
    if (waitTicks > 0)
    {
        --waitTicks;
        return;
    }
    // Second half of the crop action: an earlier tick clicked the crop button, and this one
    // applies the crop. The flag is cleared before the search, so a missing panel or button ends
    // the crop instead of holding up further ticks. This tick isn't counted as an action.
    if (cropPending)
    {
        cropPending = false;
        if (auto* cropPanel = findUnder<CropController> (getMainAppComponent()))
            if (cropPanel->applyButton != nullptr)
                cropPanel->applyButton->triggerClick();
        return;
    }

    if (queueMode)
    {
        refreshQueue();
        if (queue.empty())
            runWeightedRandom();
        else
        {
            const int number = queue.front();
            queue.erase (queue.begin());
            appendLogLine ("#" + juce::String (actionCount) + " run queued " + actionName (number));
            runAction (number);
        }
    }
    else
    {
        if (plan.empty())
            plan = buildPlan();
        if (! plan.empty())
        {
            const int number = plan.front();
            plan.erase (plan.begin());
            appendLogLine ("#" + juce::String (actionCount) + " run " + actionName (number));
            runAction (number);
        }
    }

    // Raised after the action, even one that skipped itself, so the log lines written during an
    // action carry the number of its "run" line.
    ++actionCount;
    if (countLabel != nullptr)
        countLabel->setText ("Testing Action Count : " + juce::String (actionCount), juce::dontSendNotification);
}

std::vector<int> TestAutomatedAddon::buildPlan()
{
    // Braces make a vector with one element of that value, not that many elements; the insert
    // below takes a count of 8 and then the value. One global, eight local and one load come to
    // ten steps before the custom ones.
    std::vector<int> p { randomizeGlobal };
    p.insert (p.end(), 8, randomizeLocal);
    p.push_back (load);
    for (int number : customActions())
        p.push_back (number);
    return p;
}

// Weights are relative shares. They add up to 96 here, so brushOn comes up in 20 of 96 draws on
// average, about 21 percent, and actions that aren't listed are never drawn from this table.
std::vector<std::pair<int, int>> TestAutomatedAddon::weights()
{
    return { { brushOn, 20 }, { brushOff, 12 }, { brushScribble, 6 }, { brushSize, 6 }, { selectLayer, 8 },
             { deselectTool, 3 }, { randomizeLocal, 8 }, { randomizeGlobal, 5 }, { slider, 6 }, { undo, 6 },
             { redo, 4 }, { zoomIn, 3 }, { zoomOut, 3 }, { load, 3 }, { preset, 2 }, { crop, 1 } };
}

juce::String TestAutomatedAddon::actionName (int number)
{
    // Indexed by action number: the order must match the numbering, and there must be at least
    // firstCustomAction entries. A number outside that range gets a made-up name, such as
    // "Custom-1" for -1.
    static const char* const names[] = { "Save", "Load", "Preset", "RandomizeGlobal", "RandomizeLocal", "Crop", "Slider",
                                         "Undo", "Redo", "AddLayer", "RemoveLayer", "DuplicateLayer", "BrushOn",
                                         "BrushOff", "ZoomIn", "ZoomOut", "SelectLayer", "DeselectTool", "BrushSize",
                                         "BrushScribble" };
    if (number >= 0 && number < firstCustomAction)
        return names[number];
    return "Custom" + juce::String (number);
}

void TestAutomatedAddon::runWeightedRandom()
{
    // Walks the table, taking each weight off the draw until the rest fits. With the table above,
    // a draw of 35 drops to 15 after brushOn and to 3 after brushOff, and 3 is below
    // brushScribble's 6, so that action runs.
    const auto table = weights();
    int total = 0;
    // Negative weights count as 0 here and are skipped in the walk, so the total and the walk
    // agree.
    for (const auto& entry : table)
        total += std::max (0, entry.second);
    if (total <= 0)
        return;

    int r = juce::jlimit (0, total - 1, (int) (nextRandom() * (float) total));
    for (const auto& entry : table)
    {
        if (entry.second <= 0)
            continue;
        if (r < entry.second)
        {
            appendLogLine ("#" + juce::String (actionCount) + " run " + actionName (entry.first));
            runAction (entry.first);
            return;
        }
        r -= entry.second;
    }
}

void TestAutomatedAddon::refreshQueue()
{
    if (appLayerManager() == nullptr)
        return;

    auto* image = appWorkingImage();
    if (image == nullptr)
    {
        if (! queueHolds (queue, load))
        {
            queue.insert (queue.begin(), load);
            appendLogLine ("#" + juce::String (actionCount) + "   queue Load (no photo open)");
        }
        return;
    }

    // Address and size are compared together because a new image may be allocated where the old
    // one was. The old pointer is only compared, never followed, as its image may be gone.
    const bool newPhoto = image != lastImage || image->width != lastWidth || image->height != lastHeight;
    lastImage = image;
    lastWidth = image->width;
    lastHeight = image->height;

    bool brushable = false;
    for (auto* layer : layersAboveBase())
        if (! brushToolsOf (layer, false).empty() || ! brushToolsOf (layer, true).empty())
            brushable = true;

    if (! newPhoto && brushable)
        return;
    // If no brushable layer turns up, the entry is put back on the next pass, so the weighted draw
    // gets no turn until one does.
    if (! queueHolds (queue, randomizeGlobal))
    {
        queue.insert (queue.begin(), randomizeGlobal);
        const auto reason = newPhoto ? "new photo " + juce::String (image->width) + "x" + juce::String (image->height)
                                     : juce::String ("no brushable layers");
        appendLogLine ("#" + juce::String (actionCount) + "   queue RandomizeGlobal (" + reason + ")");
    }
}

//==============================================================================
void TestAutomatedAddon::showLabel (const juce::String& text)
{
    if (statusLabel != nullptr)
        statusLabel->setText (text, juce::dontSendNotification);
}

void TestAutomatedAddon::logStatus (const juce::String& text)
{
    showLabel (text);
    appendLogLine ("#" + juce::String (actionCount) + "   " + text);
}

void TestAutomatedAddon::appendLogLine (const juce::String& line)
{
    if (logFile == juce::File())
        return;
    const auto now = juce::Time::getCurrentTime();
    juce::String text;
    // insert reports true the first time a path is seen in this process. Only then is the size
    // checked and an oversized file deleted, so a session doesn't lose its own lines midway.
    if (startedLogs().insert (logFile.getFullPathName()).second)
    {
        if (logFile.getSize() > kLogLimitBytes)
            logFile.deleteFile();
        text << "\n==== AutoTest session " << sessionTime (now) << " ====\n";
    }
    text << lineTime (now) << "  " << line << "\n";
    logFile.appendText (text, false, false, nullptr);   // 8-bit text, no byte-order mark; a failure is silent
}

//==============================================================================
std::vector<Layer*> TestAutomatedAddon::layersAboveBase()
{
    auto* manager = appLayerManager();
    if (manager == nullptr)
        return {};
    // A copy, so erasing the first entry, the base, doesn't touch the manager's list. Index 0 of
    // the result is the layer directly after it.
    auto layers = manager->getLayers();
    if (! layers.empty())
        layers.erase (layers.begin());
    return layers;
}

void TestAutomatedAddon::selectLayerOnPanel (Layer* layer)
{
    if (auto* panel = appLayerPanel())
        panel->selectRowOfLayer (layer, false);
    else if (auto* manager = appLayerManager())
        manager->selectLayer (layer, true);
}

// Gives an empty list for a null layer. The pointers are borrowed from the layer and have to be
// fetched anew after a selection change, since that rebuilds the tools.
std::vector<SxBrushTool*> TestAutomatedAddon::brushToolsOf (Layer* layer, bool erasing)
{
    std::vector<SxBrushTool*> found;
    if (layer != nullptr)
        for (auto* tool : layer->getTools())
            if (auto* brush = dynamic_cast<SxBrushTool*> (tool))
                if (brush->isErasing() == erasing)
                    found.push_back (brush);
    return found;
}

LayerTool* TestAutomatedAddon::currentTool()
{
    auto* owner = appLayerOwner();
    return owner != nullptr ? owner->getCurrentTool() : nullptr;
}

// Each case tests what it needs and leaves early if something is missing; an unknown number does
// nothing. Clicks made with triggerClick are posted, so their effect comes after this method has
// returned.
void TestAutomatedAddon::performAction (int number)
{
    switch (number)
    {
        case save:
            showLabel ("Image Save Hires");
            invokeAppCommand (0x2001);
            break;

        case load:
            showLabel ("Image Load");
            break;

        case preset:
        {
            auto* list = findUnder<PresetImageList> (getMainAppComponent());
            if (list == nullptr)
            {
                logStatus ("Preset Skipped (no preset list)");
                break;
            }
            const auto files = list->listPresetFiles ({});
            std::vector<juce::Button*> buttons;
            for (auto* child : list->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child))
                    buttons.push_back (button);
            // One index serves both lists, the button to click and the file whose name is shown,
            // so it must fit the shorter: 12 files and 9 buttons give indices 0 to 8.
            const int n = std::min ((int) files.size(), (int) buttons.size());
            if (n == 0)
            {
                logStatus ("Preset Skipped (no presets)");
                break;
            }
            const int i = randomIndex (n);
            buttons[(size_t) i]->triggerClick();
            showLabel ("Clicking Preset : " + files[i].getFileNameWithoutExtension());
            break;
        }

        case randomizeGlobal:
            showLabel ("Randomized Global");
            clickAppButton ("randomizeButton");
            break;

        case randomizeLocal:
        {
            const auto layers = layersAboveBase();
            const int n = (int) layers.size();
            if (n == 0)
            {
                showLabel ("Randomize Local Skipped (no layers)");
                break;
            }
            const int i = randomIndex (n);
            auto* layer = layers[(size_t) i];
            if (layer == nullptr)
            {
                showLabel ("Randomize Local Skipped (invalid layer)");
                break;
            }
            // randomizeSingleSelection takes no layer and works on the selection, so this layer
            // has to be selected first. The undo snapshot comes last, to hold the new settings.
            selectLayerOnPanel (layer);
            logStatus ("Randomized Local: " + layer->getDisplayName() + " index " + juce::String (i) + " of " + juce::String (n));
            if (auto* manager = appLayerManager())
                manager->randomizeSingleSelection();
            if (auto* owner = appLayerOwner())
                owner->pushUndoState();
            break;
        }

        case crop:
            showLabel ("Crop");
            cropPending = true;
            clickAppButton ("cropButton");
            break;

        case slider:
        {
            auto* manager = appLayerManager();
            Layer* layer = manager != nullptr ? manager->getSelectedLayer() : nullptr;
            if (layer == nullptr)
            {
                const auto layers = layersAboveBase();
                layer = layers.empty() ? nullptr : layers.front();
            }
            if (layer == nullptr || layer->getTabPages().empty())
                break;
            auto* page = dynamic_cast<juce::Component*> (layer->getTabPages().front());
            if (page == nullptr)
                break;
            std::vector<SxSliderBase*> sliders;
            for (auto* child : page->getChildren())
                if (auto* s = dynamic_cast<SxSliderBase*> (child))
                    sliders.push_back (s);
            if (sliders.empty())
                break;
            const int i = randomIndex ((int) sliders.size());
            sliders[(size_t) i]->setValue (nextRandom(), juce::sendNotificationAsync);
            showLabel ("Moved Slider : " + juce::String (i));
            break;
        }

        case undo:
            showLabel ("Undo");
            appUndo();
            break;

        case redo:
            showLabel ("Redo");
            appRedo();
            break;

        case addLayer:
        {
            auto* panel = appLayerPanel();
            if (appWorkingImage() == nullptr || panel == nullptr || panel->addLayerButton == nullptr
                || ! panel->addLayerButton->isEnabled())
            {
                logStatus ("Add Layer Skipped (no photo or layer limit reached)");
                break;
            }
            const auto prototypes = getLayerPrototypes();
            if (prototypes.empty() || panel->delegate == nullptr)
            {
                logStatus ("Add Layer Skipped (no effects registered)");
                break;
            }
            auto* prototype = prototypes[(size_t) randomIndex ((int) prototypes.size())];
            logStatus ("Add Layer " + prototype->getDisplayName() + " (rows before: " + juce::String ((int) panel->getRows().size()) + ")");
            // The prototype itself isn't added: the delegate makes a layer from it, and a null
            // result is passed over. The layer gets its row before its first render is requested.
            if (auto* layer = panel->delegate->createLayerFromPrototype (prototype))
            {
                panel->addLayerRow (layer, -1);
                layer->requestRender (nullptr);
            }
            if (auto* main = getMainAppComponent())
                main->grabKeyboardFocus();
            break;
        }

        case removeLayer:
        {
            auto* panel = appLayerPanel();
            if (panel == nullptr || panel->removeLayerButton == nullptr)
            {
                logStatus ("Remove Layer Skipped (no layer panel)");
                break;
            }
            std::vector<LayerItem*> candidates;
            for (auto* row : panel->getRows())
                if (row != nullptr && ! row->layer.isPinnedAboveBase())
                    candidates.push_back (row);
            if (candidates.empty())
            {
                logStatus ("Remove Layer Skipped (only the background layer)");
                break;
            }
            auto* row = candidates[(size_t) randomIndex ((int) candidates.size())];
            logStatus ("Remove Layer " + row->layer.getDisplayName() + " (rows before: " + juce::String ((int) panel->getRows().size()) + ")");
            // The remove button's click carries no target, so the row has to be selected before
            // it. The name was logged beforehand, while the layer still exists.
            panel->selectRow (row, false, false);
            panel->removeLayerButton->triggerClick();
            break;
        }

        case duplicateLayer:
            break;

        case brushOn:
        case brushOff:
            // In about 60 percent of cases the brush may come from any layer; otherwise the
            // selected layer is preferred. scribble needs the tool that selectBrushTool has made
            // current.
            if (selectBrushTool (number == brushOn, nextRandom() < 0.6f))
                scribble();
            break;

        case zoomIn:
        case zoomOut:
            showLabel (number == zoomIn ? "Zoom In" : "Zoom Out");
            clickAppButton (number == zoomIn ? "zoomInButton" : "zoomOutButton");
            break;

        case selectLayer:
        {
            const auto layers = layersAboveBase();
            const int n = (int) layers.size();
            if (n == 0)
            {
                logStatus ("Select Layer Skipped (no layers)");
                break;
            }
            const int i = randomIndex (n);
            auto* layer = layers[(size_t) i];
            logStatus ("Select Layer " + juce::String (i) + " of " + juce::String (n) + ": " + layer->getDisplayName());
            auto* manager = appLayerManager();
            if (manager != nullptr && manager->getSelectedLayer() != layer)
                selectLayerOnPanel (layer);
            break;
        }

        case deselectTool:
        {
            juce::String text ("Deselect Tool");
            if (auto* tool = currentTool())
                text << " " << tool->getToolName();
            logStatus (text);
            if (auto* owner = appLayerOwner())
                owner->selectTool (nullptr);
            break;
        }

        case brushSize:
        {
            auto* manager = appLayerManager();
            auto* layer = manager != nullptr ? manager->getSelectedLayer() : nullptr;
            std::vector<SxSliderBase*> sliders;
            // Adds the enabled sliders among a component's direct children. With byName, the
            // slider's or its parent's name must contain "brush" in any case: a slider "Size" in a
            // parent "Brush Row" qualifies.
            auto collect = [&sliders] (juce::Component* parent, bool byName)
            {
                if (parent == nullptr)
                    return;
                for (auto* child : parent->getChildren())
                    if (auto* s = dynamic_cast<SxSliderBase*> (child))
                    {
                        auto text = s->getName();
                        if (auto* up = s->getParentComponent())
                            text << " " << up->getName();
                        if (s->isEnabled() && (! byName || text.containsIgnoreCase ("brush")))
                            sliders.push_back (s);
                    }
            };
            if (layer != nullptr)
            {
                for (auto* tool : brushToolsOf (layer, false))
                    collect (tool->getOptionsPanel(), false);
                for (auto* tool : brushToolsOf (layer, true))
                    collect (tool->getOptionsPanel(), false);
                for (auto* page : layer->getTabPages())
                    collect (dynamic_cast<juce::Component*> (page), true);
            }
            if (sliders.empty())
            {
                logStatus ("Brush Size Skipped (no brush sliders on selected layer)");
                break;
            }
            auto* s = sliders[(size_t) randomIndex ((int) sliders.size())];
            const float r = nextRandom();
            // A fifth of the draws take the minimum, a tenth the maximum, and the rest a value in
            // between: with a range of 1 to 101 and a second draw of 0.25 the value is 26. The
            // second draw happens only in that last case.
            const double value = r < 0.2f ? s->getMinimum()
                               : r < 0.3f ? s->getMaximum()
                                          : s->getMinimum() + nextRandom() * (s->getMaximum() - s->getMinimum());
            logStatus ("Brush Slider " + s->getName() + " = " + juce::String (value, 2) + " on " + layer->getDisplayName());
            s->setValue (value, juce::sendNotificationSync);
            break;
        }

        case brushScribble:
        {
            bool on = nextRandom() < 0.6f;
            if (! selectBrushTool (on, true))
                break;
            scribble();
            // Two to six scribbles in total: a draw of 0.99 gives 4 + 2, and the loop starts at 1
            // because the first has been drawn above.
            const int strokes = (int) (nextRandom() * 5.0f) + 2;
            for (int i = 1; i < strokes; ++i)
            {
                // Half the time the brush flips between painting and erasing. Passing false below
                // keeps to the selected layer as long as it has a brush of that kind.
                if (nextRandom() < 0.5f)
                    on = ! on;
                if (! selectBrushTool (on, false))
                    break;
                scribble();
            }
            break;
        }

        default:
            break;
    }
}

//==============================================================================
bool TestAutomatedAddon::selectBrushTool (bool on, bool anyLayer)
{
    // "On" means a brush that doesn't erase, hence the negated flag passed to brushToolsOf
    // throughout. True is returned only when the tool is both current and selected, the state
    // scribble requires.
    const juce::String kind = on ? "Brush On" : "Brush Off";
    auto* manager = appLayerManager();
    auto* owner = appLayerOwner();
    if (manager == nullptr || owner == nullptr || appCanvasView() == nullptr)
        return false;

    std::vector<Layer*> candidates;
    auto* selected = manager->getSelectedLayer();
    if (! anyLayer && selected != nullptr && ! brushToolsOf (selected, ! on).empty())
        candidates.push_back (selected);
    else
        for (auto* layer : layersAboveBase())
            if (! brushToolsOf (layer, ! on).empty())
                candidates.push_back (layer);
    if (candidates.empty())
    {
        logStatus (kind + " Skipped (no layer has that brush)");
        return false;
    }

    auto* layer = candidates[(size_t) randomIndex ((int) candidates.size())];
    if (layer != selected)
        selectLayerOnPanel (layer);

    const auto tools = brushToolsOf (layer, ! on);   // selecting a layer rebuilds its tools
    if (tools.empty())
    {
        logStatus (kind + " Skipped (tools vanished after selecting " + layer->getDisplayName() + ")");
        return false;
    }
    auto* tool = tools[(size_t) randomIndex ((int) tools.size())];
    if (currentTool() != tool)
        owner->selectTool (tool);

    if (currentTool() == tool && tool->isSelected())
    {
        logStatus (kind + " tool " + tool->getToolName() + " on " + layer->getDisplayName() + " size="
                   + juce::String (tool->getBrushSize(), 1) + " opacity=" + juce::String (tool->getBrushOpacity(), 2));
        return true;
    }
    logStatus (kind + " Skipped (" + layer->getDisplayName() + " refused " + tool->getToolName() + ")");
    return false;
}

// Hands made-up mouse events straight to the canvas component: one press, a run of drags and one
// release. They don't move the real pointer.
void TestAutomatedAddon::scribble()
{
    auto* view = appCanvasView();
    juce::Point<float> imageSize;
    auto* tool = currentTool();
    if (view == nullptr || ! appCanvasImageSize (imageSize) || tool == nullptr || ! tool->isSelected())
    {
        logStatus ("Stroke Skipped (no image or active tool)");
        return;
    }

    const auto topLeft = appImageToView ({ 0.0f, 0.0f });
    const auto bottomRight = appImageToView (imageSize);
    const float w = std::max (1.0f, bottomRight.x - topLeft.x), h = std::max (1.0f, bottomRight.y - topLeft.y);
    // A quarter of the strokes may leave the image by 20 percent on each side. With the image from
    // x 100 to 600, r1 near 0 then gives 0 and r1 near 1 gives 700.
    const float spill = nextRandom() < 0.25f ? 0.2f : 0.0f;
    auto randomPoint = [&]
    {
        // Drawn into variables first: the order in which function arguments are evaluated isn't
        // fixed, and a seeded run needs x and y in the same order.
        const float r1 = nextRandom(), r2 = nextRandom();
        return juce::Point<int> ((int) (topLeft.x + (r1 * (1.0f + 2.0f * spill) - spill) * w),
                                 (int) (topLeft.y + (r2 * (1.0f + 2.0f * spill) - spill) * h));
    };

    const bool tap = nextRandom() < 0.12f;
    const int drags = tap ? 0 : juce::jlimit (1, 8, 1 + (int) (nextRandom() * 8.0f));

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto pressTime = juce::Time::getCurrentTime();
    const auto start = randomPoint();
    auto event = [&] (juce::Point<int> at, bool dragged)
    {
        const auto p = at.toFloat();
        return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, view, view,
                                 juce::Time::getCurrentTime(), start.toFloat(), pressTime, 1, dragged);
    };
    // Handling a drag may change the tool or the image. The comparison comes first, so the tool
    // pointer is followed only while it is still the current one.
    auto stillDrawing = [&] { return currentTool() == tool && tool->isSelected() && appCanvasImageSize (imageSize); };

    view->mouseDown (event (start, false));
    int sent = 0;
    auto from = start;
    auto last = start;
    // Each stroke stops at its drag budget, also within one long segment.
    for (int d = 0; d < drags && sent < kMaximumDragEvents && stillDrawing(); ++d)
    {
        const auto target = randomPoint();
        const float distance = from.toFloat().getDistanceFrom (target.toFloat());
        // Steps are roughly 3 to 17 pixels long: a distance of 200 with a draw of 0.5 gives 200 /
        // 10 = 20 steps. At least one is sent, even when both points coincide.
        const int steps = std::max (1, (int) (distance / (nextRandom() * 14.0f + 3.0f)));
        for (int j = 1; j <= steps && sent < kMaximumDragEvents; ++j)
        {
            // Multiplying before dividing keeps the whole-number steps accurate and lands on the
            // target at j = steps. From 10 to 60 in 20 steps, j = 5 gives 10 + 250 / 20 = 22.
            last = from + (target - from) * j / steps;
            view->mouseDrag (event (last, true));
            ++sent;
        }
        from = target;
    }
    // Sent even when the loop stopped early, so each press has its release, at the last point the
    // canvas was given.
    view->mouseUp (event (last, sent > 0));

    juce::String text;
    text << (tap ? "Tap" : "Stroke") << " " << tool->getToolName() << " drags=" << sent << " from " << start.x << ","
         << start.y << " to " << last.x << "," << last.y << " zoom=" << juce::String (appCanvasZoom(), 3);
    if (spill > 0.0f)
        text << " (spills off image)";
    logStatus (text);
}

//==============================================================================
bool TestAutomatedAddon::appIsRendering()
{
    auto* app = mainApp();
    return app != nullptr && app->getRenderCycle().isRendering();
}

LayerManager* TestAutomatedAddon::appLayerManager()
{
    auto* app = mainApp();
    return app != nullptr ? app->getLayerManager() : nullptr;
}

SxImageRgbaBytes* TestAutomatedAddon::appWorkingImage()
{
    auto* app = mainApp();
    return app != nullptr ? app->getWorkingImage() : nullptr;
}

LayerCallback* TestAutomatedAddon::appLayerOwner()
{
    return mainApp();
}

bool TestAutomatedAddon::clickAppButton (const juce::String& componentId)
{
    // A false result means that no component has the ID or that the first one found isn't a
    // button. A true one only says that the click was posted.
    if (auto* button = dynamic_cast<juce::Button*> (findById (getMainAppComponent(), componentId)))
    {
        button->triggerClick();
        return true;
    }
    return false;
}

void TestAutomatedAddon::invokeAppCommand (int commandId)
{
    // The true asks for asynchronous execution, so the command runs later from the message loop.
    if (auto* app = mainApp())
        app->getCommandManager().invokeDirectly (commandId, true);
}

void TestAutomatedAddon::appUndo()
{
    if (auto* app = mainApp())
        app->getHistory().undo();
}

void TestAutomatedAddon::appRedo()
{
    if (auto* app = mainApp())
        app->getHistory().redo();
}

LayerController* TestAutomatedAddon::appLayerPanel()
{
    return findUnder<LayerController> (getMainAppComponent());
}

juce::Component* TestAutomatedAddon::appCanvasView()
{
    auto* app = mainApp();
    return app != nullptr ? app->getDocument() : nullptr;
}

bool TestAutomatedAddon::appCanvasImageSize (juce::Point<float>& size)
{
    auto* app = mainApp();
    auto* document = app != nullptr ? app->getDocument() : nullptr;
    if (document == nullptr)
        return false;
    size = document->getImageSize();
    return size.x > 0.0f && size.y > 0.0f;
}

juce::Point<float> TestAutomatedAddon::appImageToView (juce::Point<float> imagePoint)
{
    auto* app = mainApp();
    auto* document = app != nullptr ? app->getDocument() : nullptr;
    // Without a document the point comes back unchanged, which agrees with the scale of 1 that
    // appCanvasZoom reports in that case.
    return document != nullptr ? document->imageToViewPoint (imagePoint) : imagePoint;
}

float TestAutomatedAddon::appCanvasZoom()
{
    auto* app = mainApp();
    auto* document = app != nullptr ? app->getDocument() : nullptr;
    return document != nullptr ? document->getScale() : 1.0f;
}
