// Blends the source over the base through a grey mask: mask 1 keeps the base,
// mask 0 shows the source, strength scales the mask.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float strength;

varying highp vec2 textureCoordinate;

uniform sampler2D maskImageTexture;

void main()
{
    highp vec4 base = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 blend = swizzleIn(texture2D(srcImageTexture, textureCoordinate));
    highp float mask = swizzleIn(texture2D(maskImageTexture, textureCoordinate)).r;
    gl_FragColor = swizzleOut(mix(base, blend, 1.0 - mask * strength));
}
