/*
 * Lights images from a floating-point height field combined with the bump of a material's texture.
 * ReliefRows supplies heights and normals row by row to three users: renderBumpShading, which
 * writes a grey shade under a fixed light, renderLitImage, which hands each normal to lightPixel
 * for the full material, and computeLightMaps, which stores the light products of one light.
 * applyLightMaps later colours an image from those maps without needing normals again. The
 * shading's lights must have an up-to-date cachedDirection beforehand, since it is read here and
 * not worked out.
 */
#include "shading/HeightLighting.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BlendMath.h"
#include "imaging/SxImageAlphaFloat.h"
#include "imaging/parallel/RowBands.h"
#include "shading/SxMaterial.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <vector>

using blendmath::byteOf;
using blendmath::clampByte;

namespace
{
    using Vec3 = std::array<float, 3>;

    /** (x, y, z) scaled to unit length; the zero vector stays zero. */
    Vec3 unit (float x, float y, float z) noexcept
    {
        const float len = std::sqrt (x * x + y * y + z * z);
        // The negated test also catches a NaN length. A zero normal then gives a product of 0 with
        // any light instead of spreading NaN into the pixels.
        if (! (len > 0.0f))
            return { 0.0f, 0.0f, 0.0f };
        return { x / len, y / len, z / len };
    }

    float dot (const Vec3& a, const Vec3& b) noexcept { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    /** The integer rows and columns of a rectangle inside a w x h area. */
    PixelSpan spanOf (const PixelRect& r, int w, int h) noexcept
    {
        // clipTo changes the rectangle it is called on, so a copy of the caller's is clipped.
        PixelRect clipped = r;
        clipped.clipTo (PixelRect::ofSize (w, h));
        return PixelSpan::covered (clipped, w, h);
    }

    float storedHeight (const SxImageAlphaFloat* field, int x, int y) noexcept
    {
        // A missing field or a position outside it counts as height 0. This lets renderBumpShading
        // work from the texture alone, and lets applyLightMaps read maps smaller than the image.
        if (field == nullptr || field->data == nullptr || x < 0 || y < 0 || x >= field->width || y >= field->height)
            return 0.0f;
        return field->data[(size_t) y * (size_t) field->width + (size_t) x];
    }

    // A strength of exactly 0 would give a bump of 0 anyway, so testing it here saves a texture
    // sample for each height.
    bool hasTextureBump (const SxMaterial& m) noexcept { return m.texture != nullptr && m.textureStrength != 0.0f; }

    /** The height used for lighting: stored height minus the texture bump. */
    float reliefHeight (const SxImageAlphaFloat* field, const SxMaterial& m, int x, int y, int imageWidth, int imageHeight)
    {
        float h = storedHeight (field, x, y);
        // The bump is subtracted, so with a positive strength bright texture areas sink and dark
        // ones stand higher.
        if (hasTextureBump (m))
            h -= textureBumpAt (m, (float) x, (float) y, imageWidth, imageHeight);
        return h;
    }

    /**
        Relief heights of three rows (above, this, below) over the columns the normals
        of a span read, each height computed once: a normal at (x, y) of a w x h area
        takes the differences of its left and right and its upper and lower neighbours,
        edges repeated.
    */
    class ReliefRows
    {
    public:
        /** Ready for the span's first row; the span must not be empty. */
        ReliefRows (const SxImageAlphaFloat* heightField, const SxMaterial& m, int width, int height, const PixelSpan& span)
            : field (heightField), material (m), w (width), h (height),
              x0 (std::max (span.x0 - 1, 0)), x1 (std::min (span.x1 + 1, width - 1)),
              above ((size_t) width), mid ((size_t) width), below ((size_t) width), row (span.y0)
        {
            // Only two rows are filled here, since beginRow fills the one below. It must therefore
            // be called before the first normal is read. For image row 0 the row above is clamped
            // to row 0 again.
            fill (above, row - 1);
            fill (mid, row);
        }

        /** Moves to row y: the span's first row, then each following row in turn. */
        void beginRow (int y)
        {
            // The step is always a single row, whatever y is. Skipping a row or going back would
            // leave heights of the wrong rows in above and mid.
            if (y != row)
            {
                // The two swaps pass the buffers on without copying: above takes the old mid, mid
                // takes the old below, and the old above ends up in below to be overwritten.
                above.swap (mid);
                mid.swap (below);
                row = y;
            }
            fill (below, y + 1);
        }

        /** The relief height at column x of the current row. */
        float height (int x) const noexcept { return mid[(size_t) x]; }

        /** The unit normal at column x of the current row. */
        Vec3 normal (int x, float depth) const noexcept
        {
            // x must lie in the span given to the constructor, because only its columns and one
            // neighbour on each side hold heights.
            const int left = std::max (x - 1, 0), right = std::min (x + 1, w - 1);
            // The differences point downhill and the depth is the upright part, so a larger depth
            // gives flatter normals here. A drop of 0.1 from left to right at depth 0.4 gives
            // (0.1, 0, 0.2), or about (0.447, 0, 0.894) at unit length.
            return unit (mid[(size_t) left] - mid[(size_t) right], above[(size_t) x] - below[(size_t) x], depth * 0.5f);
        }

    private:
        void fill (std::vector<float>& values, int y) const
        {
            // Repeats the edge rows, which also makes row -1 and row h valid requests. The vectors
            // span the full width so that image columns index them directly, though only x0 to x1
            // are filled.
            y = std::clamp (y, 0, h - 1);
            for (int x = x0; x <= x1; ++x)
                values[(size_t) x] = reliefHeight (field, material, x, y, w, h);
        }

        // The field and the material are borrowed and must outlive this object. The field may be
        // null, in which case the stored height is 0.
        const SxImageAlphaFloat* field;
        const SxMaterial& material;
        int w, h, x0, x1;
        std::vector<float> above, mid, below;
        // The image row now held in mid.
        int row;
    };

    std::uint32_t withChannel (std::uint32_t w, int c, int v) noexcept
    {
        // v must lie in 0 to 255, as a larger value would spill into the next channel. Channel 0
        // is the lowest byte, alpha, and channel 1 covers bits 8 to 15.
        return (w & ~(0xffu << (8 * c))) | ((std::uint32_t) v << (8 * c));
    }

    /** Moves the colour channels toward an image's bilinear sample by the mix. */
    void mixSample (std::uint32_t& w, const SxImageRgbaBytes& image, float sx, float sy, float mix)
    {
        std::uint32_t c = 0;
        image.sample (c, sx, sy, 1);
        // Starts at channel 1, so alpha is left alone. A sample of 200 over 100 at a mix of 0.25
        // gives 50 + 75 = 125, and a mix outside 0 to 1 is caught by the clamp.
        for (int ch = 1; ch < 4; ++ch)
            w = withChannel (w, ch, clampByte ((float) byteOf (c, ch) * mix + (float) byteOf (w, ch) * (1.0f - mix)));
    }

    float limited (float v, float hi) noexcept
    {
        // NaN fails the comparison and becomes 0, so the result can be converted to an index.
        if (! (v > 0.0f))
            return 0.0f;
        return std::min (v, hi);
    }
}

//==============================================================================
float textureBumpAt (const SxMaterial& m, float x, float y, int imageWidth, int imageHeight)
{
    const SxImageAlphaByte* tex = m.texture;
    if (tex == nullptr || tex->pixels == nullptr || tex->width <= 0 || tex->height <= 0)
        return 0.0f;

    // Moves the local copies of x and y before the texture lookup, so the caller's position is
    // unchanged.
    if (m.perspective != 0.0f && m.heightField != nullptr)
        perspectiveDisplace (x, y, *m.heightField, m.perspective);

    const float tw = (float) tex->width, th = (float) tex->height;
    float tx, ty;
    if (! m.tileTexture)
    {
        // Without tiling the texture is stretched once over the image: a texture 50 wide on an
        // image 200 wide is read at 25 for x = 100.
        tx = imageWidth > 0 ? tw / (float) imageWidth * x : 0.0f;
        ty = imageHeight > 0 ? th / (float) imageHeight * y : 0.0f;
    }
    else
    {
        tx = std::fmod ((x + m.textureOffsetX) / m.textureScale / m.scale, tw);
        ty = std::fmod ((y + m.textureOffsetY) / m.textureScale / m.scale, th);
    }
    // Catches what the tiled branch can produce: a negative remainder, or NaN when a scale of 0
    // makes the quotient infinite or undefined. These all read from position 0.
    tx = tx < 0.0f || ! std::isfinite (tx) ? 0.0f : std::min (tx, tw);
    ty = ty < 0.0f || ! std::isfinite (ty) ? 0.0f : std::min (ty, th);

    const float v = tex->sampleAt (tx, ty, 1);
    const float g = m.heightMode ? 1.0f : 1.35f;
    // At strength 1 a sample of 255 gives about 1.03, or 0.765 in height mode, where the factor
    // 1.35 is dropped.
    return g * 0.03f * v * m.textureStrength * 0.1f;
}

void perspectiveDisplaceAbout (float& x, float& y, const StrokePoint& centre, const SxImageAlphaFloat& field, float amount)
{
    const int w = field.width, h = field.height;
    if (field.data == nullptr || w <= 0 || h <= 0)
        return;

    // Only the height lookup uses the clamped position. The displacement below starts from x and y
    // as they were passed in.
    const int hx = (int) limited (x, (float) (w - 1)), hy = (int) limited (y, (float) (h - 1));
    const float height = field.data[(size_t) hy * (size_t) w + (size_t) hx];
    const float halfW = (float) w * 0.5f, halfH = (float) h * 0.5f;

    // Positive heights pull the point towards the centre, in proportion to its distance. For w =
    // 200, centre 100, x = 150, height 0.2 and amount 0.5 the shift is 0.5 x 0.2 x 2.75 x 0.5 =
    // 0.1375, giving 149.8625.
    const float nx = x - (x - centre.x) / halfW * height * 2.75f * amount;
    const float ny = y - (y - centre.y) / halfH * height * 2.75f * amount;
    // NaN and negative results become 0, and results of w or more become w - 1. A value between
    // the two, such as 199.5 for w = 200, is kept.
    x = ! (nx > 0.0f) ? 0.0f : (nx >= (float) w ? (float) (w - 1) : nx);
    y = ! (ny > 0.0f) ? 0.0f : (ny >= (float) h ? (float) (h - 1) : ny);
}

void perspectiveDisplace (float& x, float& y, const SxImageAlphaFloat& field, float amount)
{
    StrokePoint c;
    c.x = (float) field.width * 0.5f;
    c.y = (float) field.height * 0.5f;
    perspectiveDisplaceAbout (x, y, c, field, amount);
}

//==============================================================================
void renderBumpShading (const SxShading& shading, SxImageAlphaByte& shade, const SxImageAlphaFloat* heightField,
                        const SxMaterial& material, const PixelRect& rect)
{
    const int w = shade.width, h = shade.height;
    if (shade.pixels == nullptr || w <= 0 || h <= 0)
        return;

    // A fixed light at -135 degrees azimuth and 45 degrees elevation, about (-0.5, -0.5, 0.707),
    // which comes from the upper left as rows count downward. The lights of the shading are not
    // read here.
    const double az = -2.356194490192345, el = 0.7853981633974483;
    const Vec3 light = unit ((float) (std::cos (az) * std::cos (el)), (float) (std::sin (az) * std::cos (el)), (float) std::sin (el));
    // Half the specular scale that lightPixel and computeLightMaps use.
    const float specularScale = material.specularGain * (2.0f * material.specular) * 0.5f;

    const auto span = spanOf (rect, w, h);
    // An empty span has to stop here, because ReliefRows needs a first row to load.
    if (span.isEmpty())
        return;

    // Each pixel reads the heights around it only: the rows go in bands, each band
    // with its own three rolling rows of heights.
    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int firstRow, int endRow)
    {
        PixelSpan band = span;
        band.y0 = span.y0 + firstRow;
        // endRow is one past the band while a span's y1 is inclusive. ReliefRows loads the
        // neighbouring rows beyond the band itself, so normals at a seam match those of an
        // undivided run.
        band.y1 = span.y0 + endRow - 1;
        ReliefRows rows (heightField, material, w, h, band);
        for (int y = band.y0; y <= band.y1; ++y)
        {
            rows.beginRow (y);
            for (int x = band.x0; x <= band.x1; ++x)
            {
                const float d = dot (rows.normal (x, shading.depth), light);
                std::uint8_t value = 0;
                // Surfaces turned away are black, while one edge-on to the light still gets 0.125,
                // or 31 at a normalisation of 1. Facing it fully without specular gives 0.625 x
                // 255, truncated to 159.
                if (d >= 0.0f)
                {
                    float s = 0.125f;
                    if (d > 0.0f)
                        s += d * 0.5f + std::pow (d, material.specularExponent) * specularScale;
                    value = (std::uint8_t) clampByte (s * shading.normalisation * 255.0f);
                }
                shade.pixels[(size_t) y * (size_t) w + (size_t) x] = value;
            }
        }
    });
}

void lightPixel (const SxShading& shading, const SxImageRgbaBytes* source, std::uint32_t& pixel,
                 const Vec3& n, const SxMaterial& material, float amount, float height, float x, float y)
{
    // The layers below build up in a copy. The original pixel stays intact until the last line,
    // which needs it as the start of the blend.
    std::uint32_t work = pixel;

    if (shading.useBaseColor)
        blendPixelOverWithOpacity (work, shading.baseColor, 1.0f);

    if (material.refraction > 0.0f && source != nullptr && source->pixels != nullptr && source->width > 0)
    {
        // The source is read at a point shifted against the normal, further for greater heights,
        // so flat ground or a height of 0 reads straight through. The limit keeps the point on the
        // image.
        const float sx = limited (x - height * n[0] * material.refraction, (float) (source->width - 1));
        const float sy = limited (y - height * n[1] * material.refraction, (float) (source->height - 1));
        std::uint32_t s = 0;
        source->sample (s, sx, sy, 1);
        if (shading.useBaseColor)
            blendPixelOver (s, shading.baseColor);
        blendPixelOverWithOpacity (work, s, 1.0f);
    }

    if (const auto* refl = material.reflectionImage;
        material.reflectionMix != 0.0f && refl != nullptr && refl->pixels != nullptr && refl->width > 0 && refl->height > 0)
    {
        // The lit image's size scales the lookup: the source's, else the prepared size.
        const float iw = source != nullptr && source->width > 0 ? (float) source->width : shading.imageSize[0];
        const float ih = source != nullptr && source->height > 0 ? (float) source->height : shading.imageSize[1];
        if (iw > 0.0f && ih > 0.0f)
        {
            const float rw = (float) refl->width, rh = (float) refl->height;
            const float ox = rw / iw * x, oy = rh / ih * y;
            // The normal moves the lookup by a share of the distance to the edge, so a unit normal
            // cannot leave the image. With rw = 100 and ox = 40, n = 0.5 gives 70 and n = -0.5
            // gives 20.
            const float rx = n[0] >= 0.0f ? ox + n[0] * (rw - ox) : ox + n[0] * ox;
            const float ry = n[1] >= 0.0f ? oy + n[1] * (rh - oy) : oy + n[1] * oy;
            mixSample (work, *refl, limited (rx, rw - 1.0f), limited (ry, rh - 1.0f), material.reflectionMix);
        }
    }

    if (const auto* env = material.environmentImage;
        material.environmentMix != 0.0f && env != nullptr && env->pixels != nullptr && env->width > 0 && env->height > 0)
    {
        const float ew = (float) env->width, eh = (float) env->height;
        // Unlike the reflection, x is used without scaling to this image's size, and the normal
        // covers a quarter of the way at most: x = 100 in a width of 200 reaches 125. Positions
        // beyond the image read its last column or row.
        const float ex = n[0] >= 0.0f ? x + n[0] * 0.25f * (ew - x) : x + n[0] * 0.25f * x;
        const float ey = n[1] >= 0.0f ? y + n[1] * 0.25f * (eh - y) : y + n[1] * 0.25f * y;
        mixSample (work, *env, limited (ex, ew - 1.0f), limited (ey, eh - 1.0f), material.environmentMix);
    }

    // Channels in the order alpha, red, green, blue.
    float c[4], sum[4], glow[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 4; ++i)
    {
        c[i] = (float) byteOf (work, i) / 255.0f;
        // The ambient part is the starting sum, to which the lights of type 0 add. Lights of type
        // 1 collect in glow instead.
        sum[i] = c[i] * shading.ambientIntensity[(size_t) i];
    }

    const float specularScale = material.specularGain * (2.0f * material.specular);
    const float iw = shading.imageSize[0], ih = shading.imageSize[1];

    for (const auto& light : shading.lights)
    {
        const auto& dir = light->cachedDirection;
        const auto& I = light->intensity;

        if (light->lightType == 0)
        {
            const float d = dot (n, dir);
            // Raising a negative product to a fractional power gives NaN, so surfaces turned away
            // are skipped.
            if (d > 0.0f)
            {
                const float s = std::pow (d, material.specularExponent) * specularScale;
                for (int i = 0; i < 4; ++i)
                    sum[i] += I[(size_t) i] * c[i] * d + I[(size_t) i] * s;
            }
            if (shading.caustic > 0.0f)
            {
                // The product is taken with the light's y mirrored, so this term brightens slopes
                // on the vertically opposite side. It stands outside the test on d and can light
                // surfaces the direct light misses.
                const float d2 = dir[0] * n[0] - dir[1] * n[1] + dir[2] * n[2];
                if (d2 > 0.0f)
                {
                    // Subtracting 0.024 cuts off very small products, and the maximum holds them
                    // at 0. At d2 = 1 the bracket is 0.976.
                    const float v = std::max (0.16f * std::sqrt (d2) + 0.84000003f * d2 - 0.024f, 0.0f) * shading.caustic;
                    const float wgt = (float) ((double) light->lightStrength * 0.667);
                    const float k = wgt * std::pow (v, 2.3460002f * 2.3460002f) * 2.346f * 0.44000006f;
                    // The first part is tinted by the surface, and k is added equally to all four
                    // channels. The light's strength is used here, not its intensity.
                    for (int i = 0; i < 4; ++i)
                        sum[i] += wgt * c[i] * v + k;
                }
            }
        }
        else if (light->lightType == 1)
        {
            // The angles place a spot on the image and the normal plays no part. Elevation 1 puts
            // it in the centre, and elevation 0.5 with azimuth 0 gives gx of about 1 and a spot on
            // the right edge.
            const double theta = (double) light->elevation * juce::MathConstants<double>::halfPi;
            const double phi = (double) light->azimuth * juce::MathConstants<double>::twoPi;
            const float limit = 1.4142133f;
            const float gx = std::clamp ((float) (std::cos (phi) * std::cos (theta)) * limit, -limit, limit);
            const float gy = std::clamp ((float) (std::sin (phi) * std::cos (theta)) * limit, -limit, limit);
            const float cx = iw / 2.0f * gx + iw / 2.0f, cy = ih / 2.0f * gy + ih / 2.0f;
            const float r = std::max (iw, ih) * light->featherDistance;
            const float e = std::hypot (x - cx, y - cy);

            float f = 0.0f;
            // Full strength up to half the radius, then a smooth fall to 0 at r. With r = 0 the
            // second test cannot pass once the first has failed, so its division by r / 2 is never
            // reached with zero.
            if (e <= r / 2.0f)
                f = 1.0f;
            else if (e <= r)
            {
                // At three quarters of the radius u is 0.5 and f is 1 - 2 x 0.25 = 0.5.
                const float u = (e - r / 2.0f) / (r / 2.0f);
                f = 1.0f - (3.0f - 2.0f * u) * u * u;
            }
            for (int i = 0; i < 4; ++i)
                glow[i] += f * I[(size_t) i];
        }
    }

    float L[4];
    // The normalisation scales the ambient and type 0 light only, and the glow joins afterwards
    // unscaled.
    for (int i = 0; i < 4; ++i)
        L[i] = sum[i] * shading.normalisation;

    if (glow[0] > 0.0f)
    {
        // Lays the glow over the lit colour with glow[0] as its opacity. With L[0] = 0.5 and
        // glow[0] = 0.5, T is 0.75, and a channel of 0.2 under a glow of 1 becomes (0.5 + 0.2 x
        // 0.25) / 0.75, about 0.73.
        const float T = (1.0f - L[0]) * glow[0] + L[0];
        for (int i = 1; i < 4; ++i)
            L[i] = T != 0.0f ? (glow[i] * glow[0] + L[i] * (T - glow[0])) / T : 0.0f;
        L[0] = T;
    }

    // Only alpha keeps its own value and has the light added to it. The colours are replaced by
    // the light sum, which already contains the surface colour.
    const std::uint32_t lit = PackedArgb::fromArgb ((std::uint8_t) clampByte (std::max (c[0] + L[0], 0.0f) * 255.0f),
                                                    (std::uint8_t) clampByte (std::max (L[1], 0.0f) * 255.0f),
                                                    (std::uint8_t) clampByte (std::max (L[2], 0.0f) * 255.0f),
                                                    (std::uint8_t) clampByte (std::max (L[3], 0.0f) * 255.0f));
    blendColorToward (pixel, lit, amount);
}

void renderLitImage (const SxShading& shading, const SxImageRgbaBytes* source, SxImageRgbaBytes& target,
                     const SxImageAlphaByte* mask, const SxImageAlphaFloat& heightField, const SxMaterial& material,
                     float amount, const PixelRect* rect)
{
    const int w = target.width, h = target.height;
    if (target.pixels == nullptr || w <= 0 || h <= 0)
        return;
    // Source and target share one size; a source of another size is not used.
    if (source != nullptr && (source->width != w || source->height != h))
        source = nullptr;

    const auto span = spanOf (rect != nullptr ? *rect : PixelRect::ofSize (w, h), w, h);
    if (span.isEmpty())
        return;

    ReliefRows rows (&heightField, material, w, h, span);
    for (int y = span.y0; y <= span.y1; ++y)
    {
        // Called for each row, even one the mask hides completely, because ReliefRows has to
        // advance one row at a time.
        rows.beginRow (y);
        std::uint32_t* out = getImageRow (target, y);

        for (int x = span.x0; x <= span.x1; ++x)
        {
            int m = 255;
            // Here a pixel outside the mask counts as 0 and is left untouched, while having no
            // mask at all means full effect.
            if (mask != nullptr)
                m = mask->isInside (x, y) ? mask->pixels[(size_t) y * (size_t) mask->width + (size_t) x] : 0;
            if (m == 0)
                continue;
            const float hm = (float) m / 255.0f;

            const Vec3 n = rows.normal (x, shading.depth);

            std::uint32_t p = out[x];
            // The base colour replaces the target pixel, with its alpha scaled by the mask: alpha
            // 200 under a mask value of 51 becomes 40.
            if (shading.useBaseColor)
                p = PackedArgb::withAlpha (shading.baseColor, (std::uint8_t) (PackedArgb::getAlpha (shading.baseColor) * hm));
            // Remembered before lighting because lightPixel blends alpha too. It is put back below
            // unless the light is meant to change transparency.
            const std::uint8_t a0 = PackedArgb::getAlpha (p);

            lightPixel (shading, source, p, n, material, hm * amount, rows.height (x), (float) x, (float) y);

            if (! shading.illuminateAsTranslucent)
                p = PackedArgb::withAlpha (p, a0);
            out[x] = p;
        }
    }
}

//==============================================================================
void computeLightMaps (const SxShading& shading, SxImageAlphaFloat& diffuseMap, SxImageAlphaFloat& specularMap,
                       const SxImageAlphaFloat& heightField, const SxMaterial& material, int lightIndex,
                       const PixelRect& rect)
{
    if (lightIndex < 0 || lightIndex >= (int) shading.lights.size() || heightField.data == nullptr)
        return;
    const int w = heightField.width, h = heightField.height;
    // The maps are indexed with the field's width, so their widths must match exactly. Extra rows
    // do no harm.
    if (diffuseMap.data == nullptr || specularMap.data == nullptr || diffuseMap.width != w || specularMap.width != w
        || diffuseMap.height < h || specularMap.height < h)
        return;

    const auto& dir = shading.lights[(size_t) lightIndex]->cachedDirection;
    const float specularScale = material.specularGain * (2.0f * material.specular);
    const auto span = spanOf (rect, w, h);
    if (span.isEmpty())
        return;

    ReliefRows rows (&heightField, material, w, h, span);
    for (int y = span.y0; y <= span.y1; ++y)
    {
        rows.beginRow (y);
        for (int x = span.x0; x <= span.x1; ++x)
        {
            const float d = dot (rows.normal (x, shading.depth), dir);
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            // Stored with its sign, so negative values remain for surfaces turned away, and
            // applyLightMaps does the test for d > 0.
            diffuseMap.data[i] = d;
            // A surface facing away has no highlight (the power of a negative base is no number).
            specularMap.data[i] = d > 0.0f ? std::pow (d, material.specularExponent) * specularScale : 0.0f;
        }
    }
}

void applyLightMaps (const SxShading& shading, SxImageRgbaBytes& image, const SxImageAlphaFloat& diffuseMap,
                     const SxImageAlphaFloat& specularMap, int lightIndex, float amount, const PixelRect& rect)
{
    if (lightIndex < 0 || lightIndex >= (int) shading.lights.size() || image.pixels == nullptr)
        return;
    // Intensity, ambient light and normalisation enter only at this stage, so changing them does
    // not call for new maps. A change of direction, depth, heights or specular settings does.
    const auto& I = shading.lights[(size_t) lightIndex]->intensity;
    const auto span = spanOf (rect, image.width, image.height);

    for (int y = span.y0; y <= span.y1; ++y)
    {
        std::uint32_t* row = getImageRow (image, y);
        for (int x = span.x0; x <= span.x1; ++x)
        {
            const float d = storedHeight (&diffuseMap, x, y);
            const float s = storedHeight (&specularMap, x, y);
            std::uint32_t p = row[x];
            // Alpha goes through the same formula as the colours, with its own ambient and
            // intensity values.
            for (int ch = 0; ch < 4; ++ch)
            {
                const float old = (float) byteOf (p, ch);
                const float c = old / 255.0f;
                float sum = c * shading.ambientIntensity[(size_t) ch];
                if (d > 0.0f)
                {
                    sum += I[(size_t) ch] * c * d;
                    if (s > 0.0f)
                        sum += I[(size_t) ch] * s;
                }
                // A channel of 255 with ambient 0.25, intensity 1, d = 0.5, no highlight and
                // normalisation 1 gives 0.75 x 255, truncated to 191. An amount of 0.5 then mixes
                // it with the old value to 223.
                const int lit = clampByte (std::max (shading.normalisation * sum, 0.0f) * 255.0f);
                p = withChannel (p, ch, clampByte ((float) lit * amount + old * (1.0f - amount)));
            }
            row[x] = p;
        }
    }
}
