#pragma once

#include "layers/effect/SxLightToolCallback.h"

class Layer;

/** What the light tool tells a painting effect: a moved or changed light is kept in
    the undo history and painted again; a picked light or a refresh shows the light
    controls again. Held by the effect, which the tool reaches through it. */
class EffectLightEdits : public SxLightToolCallback
{
public:
    /** The layer whose lights the tool edits (not owned; outlives this). */
    explicit EffectLightEdits (Layer& layer) noexcept : layer (layer) {}

    /** updateControls, undo snapshot, render. */
    void lightChanged (SxLight* light) override;
    /** updateControls. */
    void lightSelected (SxLight* light) override;
    /** updateControls. */
    void refreshLightControls() override;

private:
    Layer& layer;

    EffectLightEdits (const EffectLightEdits&) = delete;
    EffectLightEdits& operator= (const EffectLightEdits&) = delete;
};
