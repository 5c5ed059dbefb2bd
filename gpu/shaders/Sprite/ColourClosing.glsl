    gl_FragColor = colour;
}
