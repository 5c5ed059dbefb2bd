// Sharpens the first input against the second (its blur) with one intensity per
// colour channel, clamped; alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform highp float intensityRed;
uniform highp float intensityGreen;
uniform highp float intensityBlue;

varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

void main()
{
    highp vec4 sharp = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec3 blurred = swizzleIn(texture2D(inputImageTexture2, textureCoordinate2)).rgb;
    highp vec3 intensity = vec3(intensityRed, intensityGreen, intensityBlue);
    gl_FragColor = swizzleOut(clamp(vec4(sharp.rgb + (sharp.rgb - blurred) * intensity, sharp.a), 0.0, 1.0));
}
