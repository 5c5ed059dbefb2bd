#pragma once

#include "core/geometry/SxTransform.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

/**
    The savable form of SxTransform: a placed, resizable rectangle with a selection flag that
    follows a reference rectangle and stores itself as a nested property set.

    Stored keys (all numbers): "origImageSize.x", "origImageSize.y", "transform.center.x",
    "transform.center.y", "transform.scale.x", "transform.scale.y", "transform.orientation",
    "isSelected". Mode 1 stores centre and size relative to a 1000 x 1000 frame; other modes store
    image pixels, which loading fits into the current image by the stored image size.
*/
class SxPlacement : public SxTransform
{
public:
    /** A default transform, not selected. */
    SxPlacement() = default;

    SxPlacement (const SxPlacement&) = default;
    SxPlacement& operator= (const SxPlacement&) = default;

    /** Copies every field of the other placement (transform, corners, mapping and selection). */
    void assign (const SxPlacement& other)    { *this = other; }

    /** Sets centre, size and orientation, clears the selection and updates the corners. */
    void createFromCentreScale (const StrokePoint& centre, const StrokePoint& size, double newOrientation);

    /** Recomputes the corners and the mapping. */
    void updateCorners() override;

    /** Maps centre and size between image sizes (see SxTransform::mapBetweenSizes). */
    void mapBetweenSizes (const StrokePoint& newSize, const StrokePoint& oldSize, int mode) override;

    /**
        Keeps the placement's relative position when its reference rectangle moves, resizes or
        turns: the size follows the ratio of the reference sizes, the centre is mapped through the
        references' unit squares and the orientation turns with the reference. oldReference's
        mapping must be current. Ends with updateCorners().
    */
    virtual void followReference (SxTransform newReference, SxTransform oldReference);

    /** Stores the placement under the key of the parent set for an image of imageSize (x = width,
        y = height); mode 1 stores it relative to 1000 x 1000, with six significant digits. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key, const StrokePoint& imageSize, int mode) const;

    /** Reads the placement stored under the key into an image of imageSize and updates the
        corners. A missing key gives centre (0, 0), size 0 x 0, not selected, mapped as a
        1000 x 1000-relative record. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key, const StrokePoint& imageSize, int mode);

    bool isSelected = false;    /**< Selection flag of the placement tools. */
};
