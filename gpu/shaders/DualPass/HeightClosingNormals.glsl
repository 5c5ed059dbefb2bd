    vec4 nt = texture2D (u_normalTexture, tex_coord);
    vec3 n = nt.rgb * 2.0 - 1.0;
    n.xy *= 1.0 - wet * 0.6;
    HEIGHT_OUT = vec4 (n * 0.5 + 0.5, nt.a * t.a * v_grain.w * canvasFactor() * (1.0 - wet * 0.8));
