#version 300 es
// @queue 3000
// @blend additive
// @zwrite off
// A soft round spark: full at the centre of the quad, fading to nothing at its edge; the vertex colour's
// alpha scales it.
precision mediump float;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
  float d = length(v_UV * 2.0 - 1.0);
  float glow = 1.0 - smoothstep(0.0, 1.0, d);
  fragColor = vec4(v_Color.rgb, v_Color.a * glow * glow);
}
