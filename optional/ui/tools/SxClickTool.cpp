/*
 * Turns a release into a click report unless it belongs to a pinch. The first release of a pinch
 * sets pinched, which silences the last finger's release until pointerDown clears it.
 */
#include "optional/ui/tools/SxClickTool.h"

SxClickTool::SxClickTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& down, SxClickToolCallback* cb)
    : SxTool (name, normal, over, down), callback (cb)
{
}

void SxClickTool::pointerDown (const juce::MouseEvent& e)
{
    pinched = false;
    SxTool::pointerDown (e);
}

void SxClickTool::pointerUp (const juce::MouseEvent& e)
{
    pointerUpWith (e, pressedPointers());
}

void SxClickTool::pointerUpWith (const juce::MouseEvent& e, const std::vector<ToolPointer>& stillPressed)
{
    // A pinchCentre other than (0, 0) counts as a pinch in progress.
    const bool pinching = pinchCentre.x != 0.0f || pinchCentre.y != 0.0f;
    if (pinching && ! stillPressed.empty())
    {
        pinchUp (stillPressed);
        pinched = true;
        return;
    }
    if (pinched || callback == nullptr)
        return;
    callback->toolClicked (this, viewToImage (eventPoint (e)), e.mods.isShiftDown());
}
