#version 300 es
// @queue 3000
// @blend alpha
// @zwrite off
precision mediump float;
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, v_UV) * v_Color;
}
