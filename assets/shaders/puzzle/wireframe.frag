#version 300 es
// The whole-picture mesh before the solve: a faint ghost of the picture behind the scattered pieces.
// @queue 3000
// @blend alpha
// @zwrite off
precision mediump float;
in vec4 v_Color;
in vec2 v_Picture;
out vec4 fragColor;
void main() {
  fragColor = vec4(v_Color.rgb, 0.12 * v_Color.a);
}
