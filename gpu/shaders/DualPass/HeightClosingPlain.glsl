    gl_FragColor = vec4 (t.rgb, t.a * u_opacity * 0.5 * canvasFactor() * (1.0 - wet * 0.8));
}
