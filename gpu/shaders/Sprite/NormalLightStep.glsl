    colour.rgb = normalLight (colour.rgb);
