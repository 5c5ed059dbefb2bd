#pragma once

class LayerTool;

/** Hears when a canvas tool becomes the current tool or stops being it: a tool
    strip shows the current tool's options panel. */
class SxToolCallback
{
public:
    /** Nothing is owned. */
    virtual ~SxToolCallback() = default;

    /** The tool was selected or deselected; nothing by default. */
    virtual void toolSelectionChanged (LayerTool* tool, bool selected) {}
};
