// Lighten: the lighter of the base and the overlay scaled by strength; where the
// overlay is transparent the overlay itself shows.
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
    highp vec4 t = vec4(max(base.rgb, overlay.rgb * strength), overlay.a);
    gl_FragColor = swizzleOut(mix(t, overlay, 1.0 - overlay.a));
}
