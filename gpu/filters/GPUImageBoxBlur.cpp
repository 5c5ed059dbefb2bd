/*
 * Generates box blur shaders whose kernel and tap spread are written into the text as constants.
 * initWithRadius stores the settings, builds both texts from them and uses the same pair for the
 * vertical and the horizontal stage. A new radius or spread therefore needs new programs, while
 * the pass count is read at each render.
 */
#include "gpu/filters/GPUImageBoxBlur.h"

#include "gpu/filters/FilterSources.h"

#include <cmath>

using filtersources::sixDecimalsText;

GPUImageBoxBlur::Kernel GPUImageBoxBlur::kernelForRadius (float r) noexcept
{
    // A radius that is no number or not above 0 gives the centre alone.
    const float h = (std::isfinite (r) && r > 0.0f) ? juce::jmin (r, 12.0f) * 0.5f : 0.0f;
    // Radius 5 gives h = 2.5, n = 3, c = 0.5 and a total of 0.5 + 4 + 1 = 5.5. Radius 20 is capped
    // at 12, so h = 6, n = 6, c = 1 and the total is 12.5. Infinity is not capped: it counts as no
    // radius.
    const int n = (int) std::ceil (h);
    const float c = n > 0 ? 1.0f - ((float) n - h) : 0.0f;
    const float total = 0.5f + (n > 0 ? 2.0f * (float) (n - 1) + 2.0f * c : 0.0f);
    return { n, c, total };
}

void GPUImageBoxBlur::initWithRadius (float newRadius, float newSpread, int newPasses, bool shouldWeightByAlpha)
{
    // The members must be set first, since vertexSource and fragmentSource take no arguments and
    // read them.
    radius = newRadius;
    spread = newSpread;
    passes = newPasses;
    alphaWeighted = shouldWeightByAlpha;
    const juce::String vertex = vertexSource();
    const juce::String fragment = fragmentSource();
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
}

juce::String GPUImageBoxBlur::vertexSource() const
{
    return vertexSourceFor (spread);
}

juce::String GPUImageBoxBlur::fragmentSource() const
{
    return fragmentSourceFor (radius, alphaWeighted);
}

juce::String GPUImageBoxBlur::vertexSourceFor (float spread)
{
    return filtersources::file ("BoxBlurSpread.vert").replace ("BOX_SPREAD", sixDecimalsText (spread));
}

juce::String GPUImageBoxBlur::fragmentSourceFor (float radius, bool alphaWeighted)
{
    // The loops of GLSL ES need constant bounds: the kernel of the radius is baked in.
    const Kernel k = kernelForRadius (radius);
    // Three pairs put the outer tap at 2 x 2 + 1.5 = 5.5 steps. With no pairs the position comes
    // out as -0.5, but its weight is 0 and the total is the centre's 0.5.
    const juce::String body = filtersources::file (alphaWeighted ? "BoxBlurPairsAlpha.frag" : "BoxBlurPairs.frag")
                                  .replace ("BOX_PAIRS", juce::String (k.pairCount))
                                  .replace ("BOX_OUTER_TAP", sixDecimalsText (2.0 * (k.pairCount - 1) + 1.5))
                                  .replace ("BOX_OUTER_WEIGHT", sixDecimalsText (k.outerWeight))
                                  .replace ("BOX_TOTAL_WEIGHT", sixDecimalsText (k.totalWeight));
    return alphaWeighted ? filtersources::withAlphaWeighting (body) : body;
}

void GPUImageBoxBlur::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    renderRepeated (vertices, textureCoordinates, texture, passes, false);
}
