#pragma once

#include <cstdint>
#include <memory>

class Layer;
class MacchiaDetailEffect;

/** The pass of fine detail dabs that paints the faces of a photo finely: small
    Macchia detail dabs over a painting, only inside the face bands (soft ellipses
    over the face boxes, made by the recipe regeneration for each new photo, or by
    the automatic painting from the faces it found), opaque there, with a flat
    relief (a face is not modelled in thick paint) and the photo's colours.

    Detail dabs light their own paint: where they paint nothing (outside the faces,
    or everywhere on a photo without a face, where the mask stays empty) the
    painting under the pass comes out as it was, byte for byte. */
namespace FaceDetailPass
{
    /** The mask recipe of the pass: face bands. */
    inline constexpr std::int32_t kFaceBandsRecipe = 4;

    /** Sets every stored value of the pass (none is left to a random look), with the
        face-band recipe and no mask yet, made for no photo. */
    void chooseLook (MacchiaDetailEffect& pass);

    /** A new pass with its look, or null when its class is not registered. */
    std::unique_ptr<Layer> create();

    /** True for a layer that is such a pass (a detail layer on face bands). */
    bool isFaceDetailPass (const Layer& layer);
}
