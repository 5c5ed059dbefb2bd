// Contrast about mid grey; alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform highp float contrast;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    gl_FragColor = swizzleOut(vec4((c.rgb - vec3(0.5)) * contrast + vec3(0.5), c.a));
}
