#version 300 es
// Puzzle meshes: vertex colours, and the position in the picture's plane for the effects.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
uniform mat4 u_ViewProj;
uniform mat4 u_Model;
out vec4 v_Color;
out vec2 v_Picture;
void main() {
  v_Color = a_Color;
  v_Picture = a_Position.xy;
  gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0);
}
