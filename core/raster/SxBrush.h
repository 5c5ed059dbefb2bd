#pragma once

#include <cstdint>

class SxImageAlphaByte;

/** A round 8-bit brush dab of a diameter, softness and opacity, optionally shaped by
    an alpha image, with a cache for one scaled copy. Used by the canvas brush tools,
    stroke rasterising and the sprite renderers' default brush. */
class SxBrush
{
public:
    /** A brush of the given diameter (pixels), softness (0 hard .. 1 soft from the
        centre) and opacity (peak value 0..1); the dab is built on first use. */
    SxBrush (float size, float softness, float opacity);
    /** Deletes the dab, the scaled dab and the shape. */
    virtual ~SxBrush();

    /** (Re)builds the dab: side max(trunc(size + 0.99), 1) (height scaled by the
        shape's aspect when a shape is set), values falling off smoothly between
        radius x (1 - softness) and the radius, scaled by the opacity. A size whose
        dab cannot be allocated leaves no dab. */
    virtual void buildImage();
    /** The dab at the scale: the dab itself when the scaled size equals its own, else a
        cached bilinear copy (rebuilt when the size changes). Builds the dab first when
        there is none; null when it cannot be built. The second value is not used. */
    virtual SxImageAlphaByte* getScaledImage (float scale, float unused = 0.0f);
    /** The dab's byte at (trunc(x), trunc(y)), stored into out and returned; 0 outside
        the dab or without one. */
    virtual std::uint8_t sampleDab (std::uint8_t& out, float x, float y) const;

    /** Takes ownership of a shape image that modulates the dab (null removes it); the
        dab is rebuilt by the next buildImage. */
    void setShape (SxImageAlphaByte* newShape);

    /** The dab; null until built. */
    SxImageAlphaByte* getImage() const noexcept { return dab; }
    /** Dab diameter in pixels. */
    float getSize() const noexcept { return size; }
    /** Softness 0..1. */
    float getSoftness() const noexcept { return softness; }
    /** Peak value 0..1. */
    float getOpacity() const noexcept { return opacity; }

    /** Sets the diameter, softness and opacity and drops the dab and its scaled
        copy; the next buildImage (or getScaledImage) builds the new dab. */
    void setParameters (float newSize, float newSoftness, float newOpacity);

protected:
    /** Rim profile of a dab: t runs from 0 at the outer radius to 1 at the inner one. */
    using RimProfile = float (*) (float t);

    /** Rebuilds the dab as buildImage describes, with the rim profile for dabs without
        a shape (shaped dabs keep the smooth profile). */
    void buildDabWithProfile (RimProfile rimProfile);

private:
    SxImageAlphaByte* dab = nullptr;
    SxImageAlphaByte* scaledDab = nullptr;
    SxImageAlphaByte* shape = nullptr;
    float size = 0.0f;
    float softness = 0.0f;
    float opacity = 0.0f;

    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;
};
