// One angle of the multi-angle tensor smoothing. The direction image (unit 4)
// holds per pixel a step of about 1.1 texels along the tensor for this pass's
// angle: u in the A byte, v in the R byte, (byte / 255 - 0.5) x 4. From the
// fragment the walk follows those steps for up to length = gauss_prec x |step| x
// the source alpha texels (at least 1, at most HARD_CODED_LENGTH), averaging the
// source colour (unit 3). Each pass adds its average / totalPasses to what the
// passes before it left (firstPass: nothing before), so the last pass holds the
// mean over all angles. Alpha is 1.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float totalPasses;
uniform highp float gauss_prec;
uniform highp float firstPass;

varying highp vec2 textureCoordinate;

highp vec2 stepAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));
    return vec2((t.a - 0.5) * 4.0, (t.r - 0.5) * 4.0);
}

void main()
{
    highp vec4 previous = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec2 s = stepAt(textureCoordinate);
    highp float n = sqrt(0.000001 + dot(s, s));
    highp float maskStrength = swizzleIn(texture2D(srcImageTexture, textureCoordinate)).a;
    highp float walkLength = max(gauss_prec * n * maskStrength, 1.0);

    highp vec2 p = textureCoordinate;
    highp vec3 sum = vec3(0.0);
    highp float count = 0.0;
    for (float l = 0.0; l < HARD_CODED_LENGTH; l += 1.0)
    {
        if (l >= walkLength)
            break;
        s = stepAt(p);
        sum += swizzleIn(texture2D(srcImageTexture, p)).rgb;
        count += 1.0;
        p += s * vec2(texelWidth, texelHeight);
    }
    highp vec3 base = firstPass > 0.5 ? vec3(0.0) : previous.rgb;
    gl_FragColor = swizzleOut(vec4(base + sum / max(count, 1.0) / max(totalPasses, 1.0), 1.0));
}
