#pragma once

#include "core/raster/PackedArgb.h"
#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Per-pixel blend operations beside the layer composite modes: HSL pixel helpers
   and HSL blends, blends of two images written into a third, blends through a
   mask or with one colour, hard light and overlay drawn source-over, blends of
   alpha images, grey conversions and two glow blends.

   Each operation loops over the image its comment names. A pixel of another image
   outside that image reads as transparent (0); nothing is written outside the
   destination, and masks are read only where they exist (positions a mask does
   not cover are left unchanged). Colour words are PackedArgb (A, R, G, B);
   weighted mixes are single precision, truncated and clamped to 0..255.

   HL(c, o) below is the hard-light core (c < 128: min(255, 2 o c / 255), else
   255 - 2 (255 - c)(255 - o) / 255, integer) and OV(c, o) the overlay core with
   the divisor 128. "Drawn source-over" lays a colour with a coverage over the
   destination pixel with straight alpha. */

//==============================================================================
// HSL pixel helpers (255-unit hue circle; alpha is never touched)

/** Replaces red, green, blue of the word by hue, lightness, saturation (truncated). */
void pixelRgbToHsl (std::uint32_t& pixel) noexcept;

/** Replaces hue, lightness, saturation (bytes 1, 2, 3) by red, green, blue. */
void pixelHslToRgb (std::uint32_t& pixel) noexcept;

namespace PackedArgb
{
    /** The name the colour jitters and palette filters know pixelRgbToHsl by. */
    inline void toHueLightnessSaturation (std::uint32_t& pixel) noexcept { pixelRgbToHsl (pixel); }

    /** The name the colour jitters and palette filters know pixelHslToRgb by. */
    inline void fromHueLightnessSaturation (std::uint32_t& pixel) noexcept { pixelHslToRgb (pixel); }
}

/** One channel of the HSL-to-RGB conversion for p, q and a hue on the 255 circle,
    truncated (not rounded). */
int hslChannel255 (double p, double q, double hue) noexcept;

/** (max(R, G, B) + min(R, G, B)) / 2, integer division. */
int pixelLightness (std::uint32_t pixel) noexcept;

//==============================================================================
// HSL blends (loop over p2)

/** Hue and saturation of p2 with the lightness of p3, mixed with p3 by p2's alpha;
    alpha p3's. */
void blendHslColor (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3) noexcept;

/** Hue and saturation of p2, lightness of p3, alpha p2's; the destination moves
    toward it by p3's alpha (all four bytes). */
void blendHslColorOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3) noexcept;

/** Hue of p2, saturation and lightness of p3, alpha p2's; the destination moves
    toward it by p3's alpha (all four bytes). */
void blendHslHue (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3) noexcept;

//==============================================================================
// Blends of two images written into a third

/** Screen of the colour over the source, mixed into the destination by the
    colour's alpha (loop over the source). */
void screenWithColour (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, std::uint32_t colour) noexcept;

/** Linear burn max(0, l + b - 255) mixed into the destination by the layer's
    alpha; alpha toward the base's (loop over the base). */
void blendLinearBurn (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** top composited over under with straight alpha (coverage
    A = (255 - top.A) * under.A / 255 + top.A, unrounded; each colour weighted by
    its share of A), then mixed into the destination by trunc(A) / 255 (loop over
    top). */
void compositePairInto (SxImageRgbaBytes& destination, const SxImageRgbaBytes& top, const SxImageRgbaBytes& under) noexcept;

/** Reflect: 255 for l = 255, else min(255, b * b / (255 - l)); alpha the base's
    (loop over the base). */
void blendReflect (SxImageRgbaBytes& destination, const SxImageRgbaBytes& layer, const SxImageRgbaBytes& base) noexcept;

/** Soft dodge of a = first's channel with v = second's: a + v < 256 gives
    clamp(v * 128 / (255 - a)) (255 for a = 255), otherwise
    clamp((a * 128 - 32640) / v + 255); alpha the second's (loop over second). */
void blendSoftDodge (SxImageRgbaBytes& destination, const SxImageRgbaBytes& first, const SxImageRgbaBytes& second) noexcept;

/** Darken mixed by an amount: t = min(base, layer) per colour, mixed with the base
    by the amount; alpha the base's (loop over the destination). */
void blendDarkenAmount (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                        float amount) noexcept;

/** Grey glow: the grey of the layer lights the base through faded dodge and burn,
    overlay and screen, mixed with the base by the amount (loop over the base). */
void blendGreyGlow (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    float amount) noexcept;

/** The target becomes the soft light of the blurred, inverted grey of the source
    over the source. The target should have the source's size. */
void softLightGlow (SxImageRgbaBytes& target, const SxImageRgbaBytes& source);

//==============================================================================
// Blends through a mask or with a colour

/** Colour burn of the source by the mask value, mixed into the destination by the
    amount (alpha toward the source's). A rectangle is clipped to the source in
    place (the caller's rectangle changes); null means the whole source. */
void colourBurnThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                            float amount, PixelRect* rect = nullptr) noexcept;

/** The source multiplied by the colour, mixed into the destination with the weight
    round(colour alpha * mask / 255) / 255 (loop over the source). */
void multiplyColourThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                const SxImageAlphaByte& mask, std::uint32_t colour) noexcept;

/** The source's colours multiplied by the mask (rounded), mixed with the source by
    the amount; alpha the source's (loop over the source). */
void multiplyByMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                     float amount) noexcept;

/** As multiplyByMask with the amount weighted by a second mask (255 when null);
    where the second mask is 0 the destination is not written. */
void multiplyByMasks (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                      const SxImageAlphaByte* secondMask, float amount) noexcept;

/** Where the mask is above 0: the destination's colours multiplied by the source's,
    mixed by round(mask * source alpha / 255) / 255 * amount; alpha unchanged (loop
    over the destination). */
void multiplyThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                          float amount) noexcept;

//==============================================================================
// Hard light and overlay drawn source-over onto a destination

/** Draws HL(t, u) with coverage trunc(t.A * u.A / 255) over the pixel. */
void hardLightPixelOver (std::uint32_t& pixel, std::uint32_t t, std::uint32_t u) noexcept;

/** Draws HL(t, v) with coverage t.A over the pixel. */
void hardLightValueOver (std::uint32_t& pixel, std::uint32_t t, int value) noexcept;

/** Draws HL(base, layer) with coverage trunc(trunc(layer.A * base.A / 255) * amount)
    (clamped to 0..255) over the destination, over the rectangle or the whole base;
    a layer of another size is stretched over the base. */
void overlayOnto (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                  float amount, std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Draws HL(base, layer) with coverage round(round(layer.A * base.A / 255) * mask / 255)
    over the destination, over the rectangle or the whole base. */
void overlayThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         const SxImageAlphaByte& mask, std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Draws HL(base, colour) with coverage trunc(base.A * round(colour.A * mask / 255) / 255)
    over the destination, over the rectangle or the whole base. */
void overlayColourThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageAlphaByte& mask,
                               std::uint32_t colour, std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Draws OV(base, layer) with a coverage growing with the distance of the layer's
    grey from the reference grey, times layer.A * base.A * amount (clamped to
    0..255), over every pixel of the destination. */
void overlayByGreyDistance (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                            float amount, int referenceGrey) noexcept;

//==============================================================================
// Dodge of single pixels

/** out = colour dodge of the input by the layer word: min(255, p * 256 / (256 - y));
    alpha the input's. */
void colourDodgePixel (std::uint32_t& out, std::uint32_t input, std::uint32_t layer) noexcept;

/** out = colour dodge of the input by one value for all three colours; alpha the input's. */
void colourDodgeByValue (std::uint32_t& out, std::uint32_t input, std::uint8_t value) noexcept;

//==============================================================================
// Blends of alpha images

/** Screen of a and b (loop over a). */
void screenAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b) noexcept;

/** HL(l, b): the layer decides (loop over b). */
void hardLightAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& b, const SxImageAlphaByte& l) noexcept;

/** The lighter of base and trunc(layer * amount), mixed into the destination by the
    layer value in 8-bit fixed point (loop over the destination). */
void lightenAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& base, const SxImageAlphaByte& layer,
                   float amount) noexcept;

/** (a * b) >> 8 (loop over a). */
void multiplyAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b) noexcept;

/** OV(a, b) over the rectangle or the whole of a. */
void overlayAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                   std::optional<PixelRect> rect = std::nullopt) noexcept;

//==============================================================================
// Grey conversions

/** Moves the source's colours toward their weighted grey by the amount, written
    into the destination with the source's alpha, inside the rectangle clipped to
    the destination (the whole destination when absent). */
void desaturateFrom (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float weightR, float weightG,
                     float weightB, float amount, std::optional<PixelRect> rect = std::nullopt) noexcept;

/** The weighted grey of the source written into the alpha image, inside the
    rectangle clipped to the destination (the whole destination when absent). */
void greyToAlpha (SxImageAlphaByte& destination, const SxImageRgbaBytes& source, float weightR, float weightG,
                  float weightB, std::optional<PixelRect> rect = std::nullopt) noexcept;
