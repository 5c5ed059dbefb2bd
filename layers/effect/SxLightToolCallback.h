#pragma once

class SxLight;

/** The callback of the light tool: the layer owns the lights it edits. */
class SxLightToolCallback
{
public:
    /** Nothing is owned. */
    virtual ~SxLightToolCallback() = default;

    /** The light was moved or changed. */
    virtual void lightChanged (SxLight* light) = 0;

    /** The light was picked on the canvas. */
    virtual void lightSelected (SxLight* light) = 0;

    /** The light controls must show the current values again. */
    virtual void refreshLightControls() = 0;
};
