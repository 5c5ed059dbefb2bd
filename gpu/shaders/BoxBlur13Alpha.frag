// The 13-tap box kernel with every tap weighted by its alpha; the centre keeps its alpha.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);
highp vec4 deMultiplyAlpha(highp vec4 c);
highp vec4 preMultiplyAlpha(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 tapStep;

void main()
{
    highp vec4 centre = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));
    highp float tot = centre.a * 0.5;
    highp vec4 acc = centre * tot;
    for (float k = 1.5; k < 12.0; k += 2.0)
    {
        highp vec4 a = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate - tapStep * k)));
        highp vec4 b = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate + tapStep * k)));
        acc += a * a.a + b * b.a;
        tot += a.a + b.a;
    }
    acc = tot > 0.0 ? acc / tot : vec4(0.0);
    acc.a = centre.a;
    gl_FragColor = swizzleOut(preMultiplyAlpha(acc));
}
