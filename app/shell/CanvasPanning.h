#pragma once

#include <memory>

class LayerCallback;
class LayerTool;

/** Panning the canvas view: the pan tool (made through the installed tool factory)
    and the space bar, which selects the pan tool while it is held and gives the
    tool before it back when it is let go. Owned by the main component, whose tool
    selection it uses. Message thread. */
class CanvasPanning
{
public:
    explicit CanvasPanning (LayerCallback& toolOwner);
    ~CanvasPanning();

    /** Makes the pan tool once (nothing when no tool factory is installed). */
    void makePanTool();

    /** The pan tool (null until made). */
    LayerTool* getPanTool() const noexcept                    { return panTool.get(); }

    /** The space bar's state changed: held down outside a text field, it selects the
        pan tool; let go after that, it selects the tool from before. True when the
        key was the panning's (the caller handles nothing more). */
    bool spaceStateChanged (bool spaceDown, bool inTextField);

private:
    LayerCallback& toolOwner;
    std::unique_ptr<LayerTool> panTool;
    /** The tool selected while the space bar pans, given back when it is let go. */
    LayerTool* toolBeforeSpacePan = nullptr;
    bool spacePanning = false;
};
