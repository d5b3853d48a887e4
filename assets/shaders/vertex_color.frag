#version 300 es
// @queue 2000
precision mediump float;
in vec4 v_Color;
// 1.0 draws in grey (luma of the colour), 0.0 in colour; unset means colour.
uniform float _IsGreyScale;
out vec4 fragColor;
void main() {
  float grey = dot(v_Color.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(v_Color.rgb, vec3(grey), clamp(_IsGreyScale, 0.0, 1.0)), v_Color.a);
}
