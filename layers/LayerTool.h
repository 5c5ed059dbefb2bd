#pragma once

/** What the layer model needs of a canvas tool. The canvas tools of the tools
    library derive from it; a layer owns its tools through this interface and
    deletes them. */
class LayerTool
{
public:
    /** Tools are deleted through this interface. */
    virtual ~LayerTool() = default;

    /** Whether the tool is the selected (current) tool of the canvas. */
    virtual bool isSelected() const = 0;
};
