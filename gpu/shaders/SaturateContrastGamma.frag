// Saturation, contrast and gamma in that order: the colour moves away from its
// luminance (weights CONVERSION_MATRIX) by saturateAmount (1 keeps it), then away
// from mid grey by contrastAmount (1 keeps it), then through the power
// 1 / gammaAmount (1 keeps it; values at or below 0 count as 0.01). Alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform highp float saturateAmount;
uniform highp float contrastAmount;
uniform highp float gammaAmount;
uniform highp vec3 CONVERSION_MATRIX;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float luminance = dot(c.rgb, CONVERSION_MATRIX);
    highp vec3 rgb = mix(vec3(luminance), c.rgb, saturateAmount);
    rgb = (rgb - vec3(0.5)) * contrastAmount + vec3(0.5);
    rgb = pow(clamp(rgb, 0.0, 1.0), vec3(1.0 / max(gammaAmount, 0.01)));
    gl_FragColor = swizzleOut(vec4(rgb, c.a));
}
