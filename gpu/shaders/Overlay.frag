// Overlay: multiply where the base is dark, screen where it is light; mixed with
// the base by strength, the base's alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float strength;

varying highp vec2 textureCoordinate;

highp vec3 overlayOf(highp vec3 base, highp vec3 overlay)
{
    highp vec3 dark = 2.0 * base * overlay;
    highp vec3 light = 1.0 - 2.0 * (1.0 - overlay) * (1.0 - base);
    return mix(light, dark, step(base, vec3(0.4999999)));
}

void main()
{
    highp vec4 base = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 overlay = swizzleIn(texture2D(srcImageTexture, textureCoordinate));
    highp vec4 result = vec4(overlayOf(base.rgb, overlay.rgb), base.a);
    gl_FragColor = swizzleOut(result * strength + base * (1.0 - strength));
}
