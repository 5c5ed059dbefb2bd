float canvasGrain (float k) { return 1.0; }
