    // The height pass's value (target 0), the relief pass's (target 1) and the brush
    // pattern's (target 2) of one dab fragment, each the very expression of its own
    // pass ("DualPass/HeightClosingNormals.glsl", "DualPass/ReliefMain.glsl",
    // "Sprite/BrushPattern.frag"): drawn together the three targets get the bytes the
    // three passes give them. The pattern fetches the normal through a sampler of its
    // own: sharing the height's fetch, the GL's compiler rearranges the pattern's sums
    // along with the height's, and the groove comes out one step apart in some pixels.
    // Its random value comes from the vertex text: the same expression of the dab's
    // position, the same at all four corners, so every pixel gets it unchanged.
    vec4 nt = texture2D (u_normalTexture, tex_coord);
    vec3 n = nt.rgb * 2.0 - 1.0;
    n.xy *= 1.0 - wet * 0.6;
    gl_FragData[0] = vec4 (n * 0.5 + 0.5, nt.a * t.a * v_grain.w * canvasFactor() * (1.0 - wet * 0.8));

    float a = t.a;
    float crown = smoothstep (0.0, 0.6, a);
    float h = (0.35 + 0.65 * v_dab.z) * (1.0 - u_heightCrown * (1.0 - crown));
    gl_FragData[1] = vec4 (h, h, h, a * v_grain.w * (1.0 - wet * 0.8));

    vec3 normal = texture2D (u_patternNormalTexture, tex_coord).rgb * 2.0 - 1.0;
    float loading = clamp (t.r * 0.85 + length (normal.xy) * 0.15, 0.0, 1.0);
    float groove = clamp (0.5 + (normal.x + normal.y) * 0.25, 0.0, 1.0);
    gl_FragData[2] = vec4 (loading, groove, v_character, t.a * v_grain.w);
}
