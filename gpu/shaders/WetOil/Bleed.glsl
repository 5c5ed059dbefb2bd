// Colour bleed: a line-integral blur of the painted colour along the flow, 12 steps
// each way, each sample weighted by its coverage and, with u_bleedInvSigma, not at
// all where its colour differs strongly from the centre.
uniform sampler2D u_colorTexture;
uniform sampler2D u_tensorTexture;
uniform vec4 u_tensorPlace;   // where the pass's texture coordinates fall in the flow texture (xy times them plus zw)
uniform float u_bleed;
uniform float u_docScale;
uniform float u_bleedInvSigma;
uniform float texelWidth;
uniform float texelHeight;
varying vec2 textureCoordinate;

vec2 flowAt (vec2 p)
{
    vec4 t = swizzleIn (texture2D (u_tensorTexture, p * u_tensorPlace.xy + u_tensorPlace.zw));
    vec2 f = vec2 (t.r - t.b, t.g - t.a);
    return dot (f, f) < 0.0001 ? vec2 (1.0, 0.0) : normalize (f);
}

float keepsHeading (vec2 d, vec2 n)
{
    float s = sign (abs (d.x + n.x) + abs (d.y + n.y) - abs (d.x - n.x) - abs (d.y - n.y));
    return s == 0.0 ? 1.0 : s;
}

void main()
{
    vec2 uv = textureCoordinate;
    vec4 centre = swizzleIn (texture2D (u_colorTexture, uv));
    float strength = u_bleed * smoothstep (0.2, 0.9, centre.a);
    if (strength < 0.004)
    {
        gl_FragColor = swizzleOut (centre);
        return;
    }
    vec2 texel = vec2 (texelWidth, texelHeight);
    float stepScale = u_docScale * (0.75 + u_bleed * 0.75);
    vec3 centreColour = centre.rgb / max (centre.a, 0.02);
    vec3 sum = centreColour;
    float count = 1.0;
    vec2 first = flowAt (uv) * stepScale * texel;

    for (int side = 0; side < 2; side++)
    {
        float direction = side == 0 ? 1.0 : -1.0;
        vec2 d = first * direction;
        vec2 pos = uv;
        for (int i = 0; i < 12; i++)
        {
            pos += d;
            vec4 nC = swizzleIn (texture2D (u_colorTexture, pos));
            vec3 nCol = nC.rgb / max (nC.a, 0.02);
            float diff = dot (abs (nCol - centreColour), vec3 (0.333));
            float weight = smoothstep (0.04, 0.60, nC.a) * (1.0 - min (diff * u_bleedInvSigma, 1.0));
            sum += nCol * weight;
            count += weight;
            vec2 nD = flowAt (pos) * stepScale * texel * direction;
            d = nD * keepsHeading (d, nD);
        }
    }
    vec3 blurred = sum / count;
    vec3 result = mix (centreColour, blurred, strength);
    gl_FragColor = swizzleOut (vec4 (result * centre.a, centre.a));
}
