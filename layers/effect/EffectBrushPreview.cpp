/*
 * Paints brush samples on the CPU from the middle frame of the current style's sheet. A request
 * first makes sure the sheet matches the effect's brush style, converting that frame once to a
 * plain and an inverted JUCE image. It then measures the dab at the default brush scale and draws
 * either a scatter of inverted dabs or one plain dab in the centre. The cached sheet, frames and
 * style number belong together and are replaced together.
 */
#include "layers/effect/EffectBrushPreview.h"

#include "layers/effect/VelmoriaEffect.h"

#include "layers/LayerHost.h"

#include "layers/effect/StrokeSampling.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"

#include <cmath>

namespace
{
    /** The preview's own generator: xorshift-32 from a fixed start, so the same
        settings always give the same picture. */
    struct PreviewRandom
    {
        // The start must not be zero, because xorshift would then return zero forever.
        std::uint32_t state = 0x92D68CA2u;

        // Gives a value from 0 up to but not including 1: the low 24 bits, which a float holds
        // exactly, divided by 2 to the power 24.
        float next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) (state & 0xFFFFFFu) / 16777216.0f;
        }
    };

    void drawDab (juce::Graphics& g, const juce::Image& image, float width, float height, float rotation, float cx, float cy)
    {
        // The order matters: the image centre goes to the origin first, so that scaling and
        // rotation turn about the centre, and only then does the dab move to its place.
        const auto transform = juce::AffineTransform::translation (-(float) image.getWidth() * 0.5f, -(float) image.getHeight() * 0.5f)
                                   .scaled (width / (float) image.getWidth(), height / (float) image.getHeight())
                                   .rotated (rotation)
                                   .translated (cx, cy);
        g.drawImageTransformed (image, transform, false);
    }
}

EffectBrushPreview::EffectBrushPreview (VelmoriaEffect& e) : effect (e) {}

// Defaulted here because the header only forward-declares SpriteSheet, and unique_ptr needs the
// complete type to delete it.
EffectBrushPreview::~EffectBrushPreview() = default;

void EffectBrushPreview::releaseGpuObjects()
{
    // The style number and converted frames stay behind, but the null sheet alone makes the next
    // preview load everything again.
    sheet.reset();
}

bool EffectBrushPreview::renderBrushPreview (juce::Image& out, int width, int height, bool multiBrush, bool largeView)
{
    if (width <= 0 || height <= 0)
        return false;

    // A failed load returns before sheetStyle is updated, so the next call tries again. A sheet
    // that loads without frames is kept, and later calls for the same style stop at the check
    // below.
    if (sheet == nullptr || sheetStyle != effect.look.brushStyle)
    {
        RenderRequest plain;
        auto style = effect.loadStyleBrushSheet (plain);
        if (style.image == nullptr || style.atlasText.isEmpty())
        {
            if (style.image != nullptr)
                style.image->release();
            return false;
        }
        sheet = std::make_unique<SpriteSheet>();
        sheet->setConvertsImage (false);
        sheet->loadAtlas (style.image, style.atlasText, 1.0f);
        sheetStyle = effect.look.brushStyle;
        frame = {};
        frameInverted = {};
        if (sheet->getNumFrames() < 1)
            return false;
        middleFrame = sheet->getNumFrames() / 2;
        SxRef<SxImageRgbaBytes> pixels (sheet->frameImage (middleFrame));
        if (pixels != nullptr)
        {
            // The plain frame is converted first, since invertColours changes the same pixels in
            // place.
            frame = toJuceImage (*pixels);
            pixels->invertColours();
            frameInverted = toJuceImage (*pixels);
        }
    }
    if (! frame.isValid() || sheet->getNumFrames() < 1)
        return false;

    const float E = effect.getDefaultBrushScale();
    const auto second = effect.getStrokeColorScale();
    const auto size = sheet->dabSizeForFrame (middleFrame, { E, E });
    const float w = size.x * second[0], h = size.y * second[1];

    out = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (out);
    g.setColour (juce::Colours::white);
    const auto& shared = sharedManualBrush();

    if (multiBrush)
    {
        const int n = multiBrushDabCount (shared.brushSize, E, 3.0f, 60);
        // Scales strokes to the widget: a size of 85 % of maxStrokeSize comes out at 45 % of the
        // width, before dabSizeFactor.
        const float G = (float) width * 0.45f / (effect.traits().maxStrokeSize * 0.85f);
        const float M = std::max (1.0f, effect.traits().dabSizeFactor * G * w);
        const float dabHeight = std::max (1.0f, effect.traits().dabSizeFactor * G * h);
        // Scatter radius in proportion to the brush size. In a 100 x 100 picture a brush size of
        // 175 gives 45 pixels, or 31.5 in the large view.
        const float J = std::max (0.0f, shared.brushSize / (largeView ? 250.0f : 175.0f)
                                            * ((float) std::min (width, height) * 0.5f * 0.9f));
        // Kept squared to match getDistanceSquaredFrom: a dab 20 pixels wide needs centres at
        // least 6 apart, so 36.
        const float minDistance = (M * 0.3f) * (M * 0.3f);
        const auto& image = frameInverted.isValid() ? frameInverted : frame;

        PreviewRandom random;
        std::vector<juce::Point<float>> accepted;
        for (int i = 0; i < n; ++i)
        {
            // A dab that finds no free place in six attempts is left out, so fewer than n may
            // appear.
            for (int attempt = 0; attempt < 6; ++attempt)
            {
                // All three numbers are drawn on every attempt, even for the centred first dab or
                // a rejected place, so each attempt uses the same share of the sequence.
                const float u = random.next(), v = random.next(), e = random.next();
                const float radius = i == 0 ? 0.0f : u * J;
                const float angle = v * juce::MathConstants<float>::twoPi;
                const juce::Point<float> candidate ((float) width * 0.5f + radius * std::cos (angle),
                                                    (float) height * 0.5f + radius * std::sin (angle));
                const bool free = i == 0 || std::all_of (accepted.begin(), accepted.end(), [&] (juce::Point<float> p)
                {
                    return p.getDistanceSquaredFrom (candidate) >= minDistance;
                });
                if (! free)
                    continue;
                accepted.push_back (candidate);
                drawDab (g, image, M, dabHeight, e * juce::MathConstants<float>::twoPi, candidate.x, candidate.y);
                break;
            }
        }
        return true;
    }

    const LayerHost* host = getLayerHost();
    const float t = host != nullptr ? host->getCanvasZoom() : 1.0f;   // the dab as the canvas shows it
    float dw = t * w * effect.traits().dabSizeFactor, dh = t * h * effect.traits().dabSizeFactor;
    const float largest = std::max (dw, dh);
    // Both sides shrink by one factor to keep the proportions: at width 100, a 190 x 95 dab
    // becomes 95 x 47.5.
    if (largest > (float) width * 0.95f)
    {
        const float k = (float) width * 0.95f / largest;
        dw *= k;
        dh *= k;
    }
    drawDab (g, frame, std::max (1.0f, dw), std::max (1.0f, dh), 0.0f, (float) width * 0.5f, (float) height * 0.5f);
    return true;
}
