// 5 taps: the centre (weight 0.5) and pairs at 1.5, 3.5 ... 3.5 steps; with
// LINEAR sampling each pair tap averages two texels.
precision highp float;

uniform sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 tapStep;

void main()
{
    highp vec4 sum = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;
    for (float k = 1.5; k < 4.0; k += 2.0)
    {
        sum += texture2D(inputImageTexture, centerTextureCoordinate - tapStep * k);
        sum += texture2D(inputImageTexture, centerTextureCoordinate + tapStep * k);
    }
    gl_FragColor = sum / 4.5;
}
