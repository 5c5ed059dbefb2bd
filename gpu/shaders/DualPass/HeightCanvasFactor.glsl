uniform float u_canvasNormalStrength;
float canvasFactor()
{
    if (v_grain.x <= 0.0) return 1.0;
    return pow (max (canvasGrain (0.0625), 0.0), u_canvasNormalStrength);
}
