    float f = u_hasFade > 0 ? texture2D (u_fadeTextureID, fade1_Tex_coord).r : 0.0;
    vec4 colour = mix (c1, c2, f);
    colour.a *= canvasGrain (0.125);
    colour.a *= spillFactor (colour.rgb);
    gl_FragColor = colour;
}
