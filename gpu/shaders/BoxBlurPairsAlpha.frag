// The box kernel of BoxBlurPairs.frag with every tap weighted by its alpha; the
// centre keeps its alpha, and where every tap is transparent there is no colour to
// average: transparent black.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);
highp vec4 deMultiplyAlpha(highp vec4 c);
highp vec4 preMultiplyAlpha(highp vec4 c);

uniform highp sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 texelOffset;

void main()
{
    highp float tot = 0.0;
    highp vec4 texelColor;
    vec4 texelColor2;
    highp vec4 centerTexel = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));
    tot += centerTexel.a * 0.5;
    highp vec4 fragmentColor = centerTexel * centerTexel.a * 0.5;
// A pair of taps k steps either side of the centre, weighted by their alpha; the
// outer pair also by its weight. (GLSL ES 1.00 has no line continuation.)
#define TAP_PAIR(k) texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * k))); texelColor2 = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * k))); fragmentColor += texelColor * texelColor.a + texelColor2 * texelColor2.a; tot += texelColor.a + texelColor2.a;
#define OUTER_TAP_PAIR(k) texelColor = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * k))); texelColor2 = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * k))); fragmentColor += texelColor * texelColor.a * BOX_OUTER_WEIGHT + texelColor2 * texelColor2.a * BOX_OUTER_WEIGHT; tot += texelColor.a * BOX_OUTER_WEIGHT + texelColor2.a * BOX_OUTER_WEIGHT;
#if BOX_PAIRS > 1
    TAP_PAIR(1.5)
#endif
#if BOX_PAIRS > 2
    TAP_PAIR(3.5)
#endif
#if BOX_PAIRS > 3
    TAP_PAIR(5.5)
#endif
#if BOX_PAIRS > 4
    TAP_PAIR(7.5)
#endif
#if BOX_PAIRS > 5
    TAP_PAIR(9.5)
#endif
#if BOX_PAIRS > 0
    OUTER_TAP_PAIR(BOX_OUTER_TAP)
#endif
    fragmentColor = tot > 0.0 ? fragmentColor / tot : vec4(0.0);
    fragmentColor.a = centerTexel.a;
    gl_FragColor = swizzleOut(preMultiplyAlpha(fragmentColor));
}
