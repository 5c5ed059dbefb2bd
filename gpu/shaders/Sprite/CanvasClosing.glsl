    vec4 colour = c1;
    colour.a *= canvasGrain (0.125);
    gl_FragColor = colour;
}
