// Sharpens the first input against the second (its blur): the difference is added
// back times intensity, clamped; alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform highp float intensity;

varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

void main()
{
    highp vec4 sharp = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec3 blurred = swizzleIn(texture2D(inputImageTexture2, textureCoordinate2)).rgb;
    gl_FragColor = swizzleOut(clamp(vec4(sharp.rgb + (sharp.rgb - blurred) * intensity, sharp.a), 0.0, 1.0));
}
