    // One flat colour through the brush's alpha, the grain and the spill test.
    vec4 colour = c1;
    colour.a *= canvasGrain (0.0);
    colour.a *= spillFactor (colour.rgb);
    gl_FragColor = colour;
}
