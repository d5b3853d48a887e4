#version 300 es
// The pieces' shared material: flat vertex colours, or their grey (luma) at the hard difficulty.
// @queue 2000
precision mediump float;
in vec4 v_Color;
in vec2 v_Picture;
uniform float _IsGreyScale;  // 1 grey, 0 colour
out vec4 fragColor;
void main() {
  float grey = dot(v_Color.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(v_Color.rgb, vec3(grey), clamp(_IsGreyScale, 0.0, 1.0)), v_Color.a);
}
