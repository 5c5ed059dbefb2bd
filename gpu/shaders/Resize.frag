// The source image (unit 3) at the output coordinate; the sampling mode is chosen
// on the texture.
precision highp float;

uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float srcWidth;
uniform highp float srcHeight;
uniform highp float scale;
uniform int resizeType;

varying highp vec2 textureCoordinate;

void main()
{
    gl_FragColor = texture2D(srcImageTexture, textureCoordinate);
}
