// Line blur that leads ahead of the fragment: HARD_CODED_LENGTH texels along the
// direction (cosa, sina), weights falling linearly with the distance.
precision highp float;

uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float cosa;
uniform highp float sina;
uniform highp float angle;

varying highp vec2 textureCoordinate;

void main()
{
    const highp float blurLength = HARD_CODED_LENGTH;
    highp vec2 stepVector = vec2(cosa * texelWidthOffset, sina * texelHeightOffset);
    highp vec4 sum = vec4(0.0);
    highp float total = 0.0;
    for (float i = 0.0; i <= blurLength; i += 1.0)
    {
        highp float w = blurLength + 1.0 - i;
        sum += texture2D(inputImageTexture, textureCoordinate + stepVector * i) * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
