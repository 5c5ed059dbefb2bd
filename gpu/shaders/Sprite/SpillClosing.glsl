    vec4 colour = c1;
    colour.a *= canvasGrain (0.125);
    colour.a *= spillFactor (v_colour1.rgb);
    colour.rgb = bumpLight (colour.rgb);
    gl_FragColor = colour;
}
