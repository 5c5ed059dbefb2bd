    // The brush pattern's value ("Sprite/BrushPattern.frag") beside the height's and the
    // relief's: the brush texel t they read. It fetches the normal through a sampler of
    // its own: sharing the height's fetch, the GL's compiler rearranges the pattern's sums
    // along with the height's, and the groove comes out one step apart in some pixels.
    // Its random value comes from the vertex text: the same expression of the dab's
    // position, the same at all four corners, so every pixel gets it unchanged.
    vec3 normal = texture2D (u_patternNormalTexture, tex_coord).rgb * 2.0 - 1.0;
    float loading = clamp (t.r * 0.85 + length (normal.xy) * 0.15, 0.0, 1.0);
    float groove = clamp (0.5 + (normal.x + normal.y) * 0.25, 0.0, 1.0);
    PATTERN_OUT = vec4 (loading, groove, v_character, t.a * v_grain.w);
