// Line blur of HARD_CODED_LENGTH texels centred on the fragment, along the
// direction (cosa, sina); every tap weighs the same.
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
    const highp float halfLength = HARD_CODED_LENGTH * 0.5;
    highp vec2 stepVector = vec2(cosa * texelWidthOffset, sina * texelHeightOffset);
    highp vec4 sum = vec4(0.0);
    highp float count = 0.0;
    for (float i = -halfLength; i <= halfLength; i += 1.0)
    {
        sum += texture2D(inputImageTexture, textureCoordinate + stepVector * i);
        count += 1.0;
    }
    gl_FragColor = sum / count;
}
