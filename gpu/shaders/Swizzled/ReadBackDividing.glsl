varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main()
{
    highp vec4 c = texture2D(inputImageTexture, textureCoordinate);
    highp vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    gl_FragColor = swizzleOut(vec4(straight, c.a));
}
