// Single-pass tensor smoothing: as one pass of the multi-angle smoothing, but every
// step of the direction image (unit 3) is turned by startAngle (radians) first, the
// walk averages the input itself and the result replaces it. Alpha is 1.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float gauss_prec;
uniform highp float startAngle;

varying highp vec2 textureCoordinate;

highp vec2 stepAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));
    highp vec2 s = vec2((t.a - 0.5) * 4.0, (t.r - 0.5) * 4.0);
    highp mat2 turn = mat2(cos(startAngle), sin(startAngle), -sin(startAngle), cos(startAngle));
    return s * turn;
}

void main()
{
    highp vec4 centre = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec2 s = stepAt(textureCoordinate);
    highp float n = sqrt(0.000001 + dot(s, s));
    highp float walkLength = max(gauss_prec * n * centre.a, 1.0);

    highp vec2 p = textureCoordinate;
    highp vec3 sum = vec3(0.0);
    highp float count = 0.0;
    for (float l = 0.0; l < HARD_CODED_LENGTH; l += 1.0)
    {
        if (l >= walkLength)
            break;
        s = stepAt(p);
        sum += swizzleIn(texture2D(inputImageTexture, p)).rgb;
        count += 1.0;
        p += s * vec2(texelWidth, texelHeight);
    }
    gl_FragColor = swizzleOut(vec4(sum / max(count, 1.0), 1.0));
}
