// Hands every pixel on unchanged, through the colour-order prelude both ways.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 textureCoordinate;

void main()
{
    gl_FragColor = swizzleOut(swizzleIn(texture2D(inputImageTexture, textureCoordinate)));
}
