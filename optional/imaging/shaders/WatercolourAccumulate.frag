// Accumulation of the region maps: red brightness, green colour ID, blue brightness
// as the second mask claims it. WRITE_MODE 0 writes all three where the mask (red)
// is over one half, 1 only blue there, 2 red and green where the red mask holds and
// blue where the blue mask holds. Everything else keeps what was accumulated.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D accumulateTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float adjustedFBOWidth;
uniform highp float adjustedFBOHeight;
uniform highp float perceivedColor;
uniform highp float colorID;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 accumulated = swizzleIn(texture2D(accumulateTexture, textureCoordinate * vec2(adjustedFBOWidth, adjustedFBOHeight)));
    highp vec4 mask = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    if (WRITE_MODE == 0 && mask.r > 0.5)
        accumulated.rgb = vec3(perceivedColor, colorID, perceivedColor);
    if (WRITE_MODE == 1 && mask.r > 0.5)
        accumulated.b = perceivedColor;
    if (WRITE_MODE == 2)
    {
        if (mask.r > 0.5)
            accumulated.rg = vec2(perceivedColor, colorID);
        if (mask.b > 0.5)
            accumulated.b = perceivedColor;
    }
    accumulated.a = 1.0;
    gl_FragColor = swizzleOut(accumulated);
}
