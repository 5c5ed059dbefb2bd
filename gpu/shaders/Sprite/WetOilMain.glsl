// Wet-oil dab: the two-colour mix of the multi-colour dab (by the brush grey
// BRUSH_GREY), canvas grain and spill (spillFactor, from the spill block before
// this text), then the paint found on the wet canvas under the fragment picked up
// by the wetness (global, or the dab's third option).
uniform sampler2D u_wetCanvas;
uniform float u_wetness;
uniform vec2 u_origImageTextureResolution;
void main()
{
    vec4 brush = texture2D (u_brushTexture, tex_coord);
    if (u_do_use_grey_scale <= 0)
    {
        gl_FragColor = vec4 (brush.r * brush.a, brush.r * brush.a, brush.r * brush.a, brush.a * v_grain.w);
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
        vec2 p = (gl_FragCoord.xy + v_dab.xy) / max (u_canvasTextureScale, 0.001);
        float s = 1.0 - texture2D (u_canvasTexture, mod (p, resolution) / resolution).r;
        colour.a *= (1.0 - tb) + tb * min (contrast (s, v_grain.x * 0.0625) * v_grain.z, 1.0);
    }

    colour.a *= spillFactor (colour.rgb);

    vec4 wet = texture2D (u_wetCanvas, gl_FragCoord.xy / u_resolution);
    float coverage = smoothstep (0.04, 0.60, wet.a);
    vec3 wetColour = wet.rgb / max (wet.a, 0.02);
    float pickup = min (max (u_wetness, v_dab.w) * coverage, 0.85);
    // The hash (see its block) is a number wherever the dab is: a pick-up that is no
    // number would turn the dab black.
    float dither = (ditherHash() - 0.5) / 255.0;
    colour.rgb = mix (colour.rgb, wetColour, pickup) + dither * pickup;
    gl_FragColor = colour;
}
