// Luminance ramp: dark base values mix black towards the overlay, light ones white
// towards it (mid grey gives the overlay); laid over the base by the overlay's
// alpha and strength.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float strength;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 base = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 overlay = swizzleIn(texture2D(srcImageTexture, textureCoordinate));
    highp float amount = (base.r + base.g + base.b) / 3.0;
    highp vec4 t = amount <= 0.5 ? mix(vec4(0.0, 0.0, 0.0, 1.0), overlay, amount / 0.5)
                                 : mix(vec4(1.0), overlay, 1.0 - (amount - 0.5) / 0.5);
    t.a = overlay.a;
    highp vec4 result = mix(base, t, overlay.a * strength);
    result.a = base.a + 1.0 - t.a;
    gl_FragColor = swizzleOut(result);
}
