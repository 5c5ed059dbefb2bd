// Wet-oil dab: the two-colour mix of the multi-colour dab (by the brush grey
// BRUSH_GREY), canvas grain and spill (spillFactor, from the spill block before
// this text), then the paint found on the wet canvas under the fragment picked up
// by the wetness (global, or the dab's third option).
//
// With WET_PAINT_FETCHED (and the framebuffer-fetch and draw-buffers directives
// before this text) there is no wet canvas: the dab reads the pixel it draws over.
// Output 0 is the painting; output 1 keeps, for each pixel a dab of the current batch
// drew, the paint the batches before left there, and output 2 marks such a pixel
// with the batch's number (v_batch, from 1, in three bytes low to high). A dab picks
// up the kept paint where its own batch drew already, else the painting's: the paint
// the batches before it left, as a wet canvas refreshed after every batch gives.
#ifdef WET_PAINT_FETCHED
varying float v_batch;
// Texel (i, j) holds i and j in red and green: read through it, the fetched bytes
// become the numbers a texture fetch gives for them, which the GL may work out apart
// from the framebuffer's.
uniform sampler2D u_byteValues;
vec4 asTextureFetched (vec4 fetched)
{
    vec4 bytes = floor (fetched * 255.0 + 0.5);
    return vec4 (texture2D (u_byteValues, (bytes.rg + 0.5) / 256.0).rg, texture2D (u_byteValues, (bytes.ba + 0.5) / 256.0).rg);
}
#define WET_OUT gl_FragData[0]
#else
uniform sampler2D u_wetCanvas;
#define WET_OUT gl_FragColor
#endif
uniform float u_wetness;
uniform vec2 u_origImageTextureResolution;
void main()
{
    vec4 brush = texture2D (u_brushTexture, tex_coord);
    // Where the brush has no alpha every target keeps its pixel (each output's alpha is
    // 0, and a dab of the batch that drew nothing here leaves nothing to pick up).
    if (brush.a == 0.0)
        discard;
    if (u_do_use_grey_scale <= 0)
    {
        WET_OUT = vec4 (brush.r * brush.a, brush.r * brush.a, brush.r * brush.a, brush.a * v_grain.w);
#ifdef WET_PAINT_FETCHED
        gl_FragData[1] = gl_LastFragData[1];
        gl_FragData[2] = gl_LastFragData[2];
#endif
        return;
    }
    vec4 c1 = vec4 (v_colour1.rgb, v_colour1.a * brush.a);
    vec4 c2 = vec4 (v_colour2.rgb, v_colour2.a * brush.a);
    float g = BRUSH_GREY;
    vec4 colour = mix (c2, c1, g);

    // Without a canvas (strength 0, scale 0) the grain step is skipped rather than
    // dividing by the zero scale.
    float tb = v_grain.y;
    if (tb > 0.0)
    {
        vec2 resolution = max (u_canvasTextureResolution, vec2 (1.0));
        vec2 p = (gl_FragCoord.xy + u_tileOrigin + v_dab.xy) / max (u_canvasTextureScale, 0.001);
        float s = 1.0 - texture2D (u_canvasTexture, mod (p, resolution) / resolution).r;
        colour.a *= (1.0 - tb) + tb * min (contrast (s, v_grain.x * 0.0625) * v_grain.z, 1.0);
    }

    colour.a *= spillFactor (colour.rgb);

#ifdef WET_PAINT_FETCHED
    float number = floor (v_batch + 0.5);
    vec3 batch = vec3 (mod (number, 256.0), mod (floor (number / 256.0), 256.0), floor (number / 65536.0));
    vec4 mark = gl_LastFragData[2];
    bool drawnThisBatch = all (lessThan (abs (mark.rgb * 255.0 - batch), vec3 (0.5)));
    vec4 under = drawnThisBatch ? gl_LastFragData[1] : gl_LastFragData[0];
    gl_FragData[1] = under;
    vec4 wet = asTextureFetched (under);
    gl_FragData[2] = vec4 (batch / 255.0, 1.0);
#else
    vec4 wet = texture2D (u_wetCanvas, gl_FragCoord.xy / u_resolution);
#endif
    float coverage = smoothstep (0.04, 0.60, wet.a);
    vec3 wetColour = wet.rgb / max (wet.a, 0.02);
    float pickup = min (max (u_wetness, v_dab.w) * coverage, 0.85);
    // The hash (see its block) is a number wherever the dab is: a pick-up that is no
    // number would turn the dab black.
    float dither = (ditherHash() - 0.5) / 255.0;
    colour.rgb = mix (colour.rgb, wetColour, pickup) + dither * pickup;
    WET_OUT = colour;
}
