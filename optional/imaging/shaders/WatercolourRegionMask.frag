// The region of one palette entry: 1 where the colour-ID image's alpha byte is the
// entry's ID (colorID = (j + 1) / 255, within 0.0025, under half an ID step), else 0.
// Grey out, opaque.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform highp float colorID;

varying highp vec2 textureCoordinate;

void main()
{
    highp float id = swizzleIn(texture2D(inputImageTexture, textureCoordinate)).a;
    highp float density = abs(id - colorID) < 0.0025 ? 1.0 : 0.0;
    gl_FragColor = swizzleOut(vec4(density, density, density, 1.0));
}
