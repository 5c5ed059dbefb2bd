// The composite base draws opaque red: a subclass has not chosen its kernel.
precision highp float;

void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
