#include "gpu/filters/GPUImageBoxBlur.h"

#include "gpu/filters/FilterSources.h"

#include <cmath>

using filtersources::sixDecimalsText;

GPUImageBoxBlur::Kernel GPUImageBoxBlur::kernelForRadius (float r) noexcept
{
    // A radius that is no number or not above 0 gives the centre alone.
    const float h = (std::isfinite (r) && r > 0.0f) ? juce::jmin (r, 12.0f) * 0.5f : 0.0f;
    const int n = (int) std::ceil (h);
    const float c = n > 0 ? 1.0f - ((float) n - h) : 0.0f;
    const float total = 0.5f + (n > 0 ? 2.0f * (float) (n - 1) + 2.0f * c : 0.0f);
    return { n, c, total };
}

void GPUImageBoxBlur::initWithRadius (float newRadius, float newSpread, int newPasses, bool shouldWeightByAlpha)
{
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
    const juce::String s = sixDecimalsText (spread);
    return "attribute vec4 position; attribute vec2 inputTextureCoordinate; uniform highp float texelWidthOffset;"
           "uniform highp float texelHeightOffset; varying highp vec2 centerTextureCoordinate; varying highp vec2 texelOffset;"
           " void main(){ gl_Position = position; highp vec2 offset = vec2(texelWidthOffset*" + s + ", texelHeightOffset*" + s
         + "); texelOffset = offset; centerTextureCoordinate = inputTextureCoordinate;}";
}

juce::String GPUImageBoxBlur::fragmentSourceFor (float radius, bool alphaWeighted)
{
    const Kernel k = kernelForRadius (radius);
    const juce::String declarations = "uniform highp sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;"
                                      "varying highp vec2 texelOffset;";
    auto tap = [] (const char* sign, int i)
    {
        return "texture2D(inputImageTexture, centerTextureCoordinate " + juce::String (sign) + " texelOffset * "
             + sixDecimalsText (2.0 * i + 1.5) + ")";
    };

    if (! alphaWeighted)
    {
        juce::String text = filtersources::withSwizzle (declarations);
        text << " void main(){ highp vec4 fragmentColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;";
        for (int i = 0; i < k.pairCount; ++i)
        {
            const juce::String weight = (i < k.pairCount - 1) ? juce::String() : " * " + sixDecimalsText (k.outerWeight);
            text << " fragmentColor += " << tap ("-", i) << weight << ";";
            text << " fragmentColor += " << tap ("+", i) << weight << ";";
        }
        text << " gl_FragColor = fragmentColor/" << sixDecimalsText (k.totalWeight) << ";}";
        return text;
    }

    juce::String text = filtersources::withAlphaWeighting (" precision highp float;\r\n" + declarations);
    text << " void main(){\r\n"
         << "highp float tot = 0.0;"
         << "highp vec4 texelColor; \r\n vec4 texelColor2; \r\n"
         << " highp vec4 centerTexel = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));"
         << " tot += centerTexel.a * 0.5;"
         << " highp vec4 fragmentColor = centerTexel * centerTexel.a * 0.5; \r\n";
    for (int i = 0; i < k.pairCount; ++i)
    {
        const juce::String weight = (i < k.pairCount - 1) ? juce::String() : " * " + sixDecimalsText (k.outerWeight);
        text << " texelColor = deMultiplyAlpha(swizzleIn(" << tap ("-", i) << "));"
             << " texelColor2 = deMultiplyAlpha(swizzleIn(" << tap ("+", i) << "));"
             << " fragmentColor += texelColor * texelColor.a" << weight << " + texelColor2 * texelColor2.a" << weight << ";"
             << " tot += texelColor.a" << weight << " + texelColor2.a" << weight << ";\r\n";
    }
    // Where every tap is transparent there is no colour to average: transparent black.
    text << "fragmentColor = tot > 0.0 ? fragmentColor / tot : vec4(0.0);\r\n fragmentColor.a = centerTexel.a;"
         << " gl_FragColor = swizzleOut(preMultiplyAlpha(fragmentColor));\r\n"
         << "}";
    return text;
}

void GPUImageBoxBlur::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    renderRepeated (vertices, textureCoordinates, texture, passes, false);
}
