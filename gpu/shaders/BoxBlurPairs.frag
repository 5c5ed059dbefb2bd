// The box kernel of a radius: the centre (weight 0.5), then BOX_PAIRS tap pairs at
// 1.5, 3.5 ... steps; the pairs before the last weigh 1, the last (at BOX_OUTER_TAP
// steps) weighs BOX_OUTER_WEIGHT, the part of the radius it covers. The sum is
// divided by BOX_TOTAL_WEIGHT. With LINEAR sampling each pair tap averages two texels.
precision highp float;

uniform highp sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 texelOffset;

void main()
{
    highp vec4 fragmentColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;
// A pair of taps k steps either side of the centre; the outer pair times its weight.
// (GLSL ES 1.00 has no line continuation.)
#define TAP_PAIR(k) fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * k); fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * k);
#define OUTER_TAP_PAIR(k) fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * k) * BOX_OUTER_WEIGHT; fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * k) * BOX_OUTER_WEIGHT;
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
    gl_FragColor = fragmentColor/BOX_TOTAL_WEIGHT;
}
