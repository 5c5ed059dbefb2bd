// The flow (the direction along edges, across the gradient) of the stored tensor,
// written as a signed vector in byte pairs of the true channels:
//   R - B = flow x, G - A = -flow y   (x to the right, y growing with the row index).
// The vector's length is the coherence of the tensor (1 for a clean stripe, 0 where
// the structure has no direction) times a ramp on the edge strength, so flat areas
// give no flow. Orientations have no sign: the one with x >= 0 is written.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 t = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float e = t.r;
    highp float g = t.g;
    highp float f = t.b - 128.0 / 255.0;

    highp float trace = e + g;
    highp float difference = e - g;
    highp float root = sqrt(difference * difference + 4.0 * f * f);

    highp vec2 flow = vec2(0.0);
    if (root > 1.0e-5 && trace > 0.0)
    {
        highp float theta = 0.5 * atan(2.0 * f, difference);   // gradient direction
        flow = vec2(-sin(theta), cos(theta));
        if (flow.x < 0.0 || (flow.x == 0.0 && flow.y < 0.0))
            flow = -flow;
        highp float coherence = min(root / trace, 1.0);
        flow *= coherence * smoothstep(0.004, 0.04, trace);
    }
    gl_FragColor = swizzleOut(vec4(max(flow.x, 0.0), max(-flow.y, 0.0), max(-flow.x, 0.0), max(flow.y, 0.0)));
}
