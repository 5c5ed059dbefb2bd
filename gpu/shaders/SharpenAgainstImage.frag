// Sharpens the input against a blurred copy of it ("srcImageTexture"): the
// difference is added back, scaled by intensity; alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float intensity;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 sharp = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 blurred = swizzleIn(texture2D(srcImageTexture, textureCoordinate));
    gl_FragColor = swizzleOut(vec4(sharp.rgb + (sharp.rgb - blurred.rgb) * intensity, sharp.a));
}
