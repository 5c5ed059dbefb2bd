    float g = BRUSH_WEIGHT;
    vec4 colour = mix (c2, c1, g);
    colour.a *= canvasGrain (GRAIN_K);
    colour.a *= spillFactor (colour.rgb);
