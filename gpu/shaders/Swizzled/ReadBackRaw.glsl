varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main()
{
    gl_FragColor = swizzleOut(texture2D(inputImageTexture, textureCoordinate));
}
