// The three-tap kernel with every tap weighted by its alpha; the centre keeps its alpha.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);
highp vec4 deMultiplyAlpha(highp vec4 c);
highp vec4 preMultiplyAlpha(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 leftTextureCoordinate;
varying highp vec2 rightTextureCoordinate;

void main()
{
    highp vec4 centre = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, centerTextureCoordinate)));
    highp vec4 left = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, leftTextureCoordinate)));
    highp vec4 right = deMultiplyAlpha(swizzleIn(texture2D(inputImageTexture, rightTextureCoordinate)));

    highp float tot = centre.a * 0.20 + left.a * 0.40 + right.a * 0.40;
    highp vec4 acc = centre * (centre.a * 0.20) + left * (left.a * 0.40) + right * (right.a * 0.40);
    acc = tot > 0.0 ? acc / tot : vec4(0.0);
    acc.a = centre.a;
    gl_FragColor = swizzleOut(preMultiplyAlpha(acc));
}
