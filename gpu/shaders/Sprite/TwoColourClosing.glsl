    vec4 colour = mix (c1, c2, fadeAmount());
    colour.a *= canvasGrain (0.125);
    colour.a *= spillFactor (colour.rgb);
    gl_FragColor = colour;
}
