// Vivid light (burn below one half of the overlay, dodge above), then colour burn
// by the overlay; each mixed with the base by strength. At the poles, where the
// formulas divide by zero, their limits are used: a black overlay burns to 0
// (1 on a white base), a white overlay dodges to 1 (0 on a black base), and a
// colour burn by 0 gives 0.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float strength;

varying highp vec2 textureCoordinate;

highp float vividLight(highp float b, highp float o)
{
    if (o < 0.5)
    {
        if (o <= 0.0)
            return b >= 1.0 ? 1.0 : 0.0;
        return clamp(1.0 - (1.0 - b) / (2.0 * o), 0.0, 1.0);
    }
    highp float d = 1.0 - 2.0 * (o - 0.5);
    if (d <= 0.0)
        return b <= 0.0 ? 0.0 : 1.0;
    return clamp(b / d, 0.0, 1.0);
}

highp float colourBurn(highp float b, highp float o)
{
    if (o <= 0.0)
        return 0.0;
    return clamp(1.0 - (1.0 - b) / o, 0.0, 1.0);
}

void main()
{
    highp vec4 base = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 overlay = swizzleIn(texture2D(srcImageTexture, textureCoordinate));
    highp vec4 r = vec4(vividLight(base.r, overlay.r), vividLight(base.g, overlay.g), vividLight(base.b, overlay.b), base.a);
    highp vec4 o = r * strength + base * (1.0 - strength);
    o = vec4(colourBurn(o.r, overlay.r), colourBurn(o.g, overlay.g), colourBurn(o.b, overlay.b), colourBurn(o.a, overlay.a));
    gl_FragColor = swizzleOut(base * (1.0 - strength) + o * strength);
}
