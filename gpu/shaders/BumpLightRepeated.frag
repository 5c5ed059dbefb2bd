// Lights the image with a height map of another size (unit 2, opaque grey) laid
// over the image repeatedly at bumpMapTextureScale times its size, the tile placed
// at bumpMapOffset in the image: the surface normal from the height slope (flattened by
// normalizedHeight and the scale) against lightNormal. Where the surface faces the
// light more than flat ground does, lightColor is added in proportion (times
// lightAdjuster); where it faces away, it is taken off (times shadowAdjuster).
// Flat ground keeps its colour.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D bumpMapTexture;
uniform highp vec4 lightColor;
uniform highp vec3 lightNormal;
uniform highp float normalizedHeight;
uniform highp vec2 bumpMapTextureResolution;
uniform highp float bumpMapTextureScale;
uniform highp vec2 bumpMapOffset;
uniform highp float lightAdjuster;
uniform highp float shadowAdjuster;

varying highp vec2 textureCoordinate;

highp float heightAt(highp vec2 uv)
{
    return swizzleIn(texture2D(bumpMapTexture, uv)).r;
}

void main()
{
    // The image pixel of the fragment, and where it falls on the repeated map.
    highp float scale = max(bumpMapTextureScale, 0.01);
    highp vec2 period = max(bumpMapTextureResolution, vec2(1.0)) * scale;
    highp vec2 pixel = gl_FragCoord.xy - 0.5 + bumpMapOffset;
    highp vec2 uv = fract((pixel + 0.5) / period);
    highp vec2 texel = 1.0 / max(bumpMapTextureResolution, vec2(1.0));
    highp float steepness = 12.75 / max(normalizedHeight, 0.001) / scale;
    highp float dx = (heightAt(fract(uv + vec2(texel.x, 0.0))) - heightAt(fract(uv - vec2(texel.x, 0.0)))) * steepness;
    highp float dy = (heightAt(fract(uv + vec2(0.0, texel.y))) - heightAt(fract(uv - vec2(0.0, texel.y)))) * steepness;
    highp vec3 normal = normalize(vec3(-dx, -dy, 1.0));

    highp float shade = dot(normal, lightNormal) - lightNormal.z;
    highp vec4 colour = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec3 rgb = colour.rgb + lightColor.rgb * shade * lightColor.a * (shade >= 0.0 ? lightAdjuster : shadowAdjuster);
    gl_FragColor = swizzleOut(vec4(clamp(rgb, 0.0, 1.0), colour.a));
}
