// The structure tensor of the colour gradient, [[e, f], [f, g]] summed over R, G, B
// (central differences; y grows with the row index).
//
// Stored form, chosen so that a linear blur of the stored bytes is a blur of the
// tensor field: every pixel's tensor is divided by its gradient magnitude, so it
// counts with its edge strength rather than its square and fits 8 bits:
//   R = 0.8 e / |grad|, G = 0.8 g / |grad|, B = 0.5 + 0.8 f / |grad|, A = 1.
// A flat pixel stores (0, 0, 0.5, 1).
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 textureCoordinate0;
varying highp vec2 textureCoordinate1;
varying highp vec2 textureCoordinate2;
varying highp vec2 textureCoordinate3;

void main()
{
    highp vec3 left = swizzleIn(texture2D(inputImageTexture, textureCoordinate0)).rgb;
    highp vec3 right = swizzleIn(texture2D(inputImageTexture, textureCoordinate1)).rgb;
    highp vec3 below = swizzleIn(texture2D(inputImageTexture, textureCoordinate2)).rgb;
    highp vec3 above = swizzleIn(texture2D(inputImageTexture, textureCoordinate3)).rgb;

    highp vec3 gx = (right - left) * 0.5;
    highp vec3 gy = (below - above) * 0.5;
    highp float e = dot(gx, gx);
    highp float f = dot(gx, gy);
    highp float g = dot(gy, gy);

    highp float magnitude = sqrt(e + g);
    highp float scale = magnitude > 0.0 ? 0.8 / magnitude : 0.0;
    gl_FragColor = swizzleOut(vec4(e * scale, g * scale, 0.5 + f * scale, 1.0));
}
