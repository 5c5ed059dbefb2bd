// Gradient noise over the permutation texture (unit 4): texel (j, i) holds in .a the
// permutation value P[(j + P[i]) mod 256] / 255 and in .rgb a gradient direction as
// 64 g + 64 bytes. Lattice points are looked up modulo 256, so the pattern repeats
// every 256 cells. Positions are pixels of the whole image, so tiles join exactly.
uniform sampler2D permTexture;
uniform highp float seed;
uniform highp float scale;
uniform highp float weight1;
uniform highp float weight2;
uniform highp float weight3;
uniform highp float weight4;
uniform highp float weight5;
uniform highp float weight6;
uniform highp float weight7;
uniform highp float imageWidth;
uniform highp float imageHeight;
uniform highp vec2 tileOffset;

highp vec2 latticeGradient(highp vec2 cell)
{
    highp vec4 texel = texture2D(permTexture, (mod(cell, 256.0) + 0.5) / 256.0);
    return texel.rg * (255.0 / 64.0) - 1.0;
}

highp float gradientNoise(highp vec2 p)
{
    highp vec2 cell = floor(p);
    highp vec2 f = p - cell;
    highp vec2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
    highp float a = dot(latticeGradient(cell), f);
    highp float b = dot(latticeGradient(cell + vec2(1.0, 0.0)), f - vec2(1.0, 0.0));
    highp float c = dot(latticeGradient(cell + vec2(0.0, 1.0)), f - vec2(0.0, 1.0));
    highp float d = dot(latticeGradient(cell + vec2(1.0, 1.0)), f - vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// The pixel of the whole image this fragment draws.
highp vec2 imagePixel()
{
    return tileOffset + floor(gl_FragCoord.xy);
}

// Seven octaves, each twice the frequency of the one before, weighted by weight1 ..
// weight7 (which sum to 1); 0 .. 1 around 0.5. The first octave's cells are 100 x
// scale pixels of an image 1024 pixels on its longer side (at least 2), sampled at
// the pixel centres.
highp float fractalNoise(highp vec2 pixel)
{
    highp float docScale = max(imageWidth, imageHeight) / 1024.0;
    highp float cellSize = max(100.0 * scale * docScale, 2.0);
    highp vec2 p = (pixel + 0.5) / cellSize + mod(seed * vec2(41.0, 29.0), 256.0);
    highp float sum = weight1 * gradientNoise(p);
    sum += weight2 * gradientNoise(p * 2.0 + vec2(17.0, 5.0));
    sum += weight3 * gradientNoise(p * 4.0 + vec2(3.0, 71.0));
    sum += weight4 * gradientNoise(p * 8.0 + vec2(101.0, 13.0));
    sum += weight5 * gradientNoise(p * 16.0 + vec2(29.0, 53.0));
    sum += weight6 * gradientNoise(p * 32.0 + vec2(7.0, 131.0));
    sum += weight7 * gradientNoise(p * 64.0 + vec2(211.0, 61.0));
    return clamp(0.5 + sum * 0.9, 0.0, 1.0);
}
