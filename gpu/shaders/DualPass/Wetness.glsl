uniform float u_depthFusion;
uniform float u_singleDabReliefFusion;
float wetness()
{
    float z = v_dab.w;
    float continuation = step (0.0005, z);
    float single = step (0.0001, z) * (1.0 - continuation);
    return min ((continuation + single * u_singleDabReliefFusion) * u_depthFusion, 0.9);
}
