#version 300 es
// Unlit vertex colours: the default shader for meshes with per-vertex colours (puzzle pieces, gradients).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
uniform mat4 u_ViewProj;
uniform mat4 u_Model;
out vec4 v_Color;
void main() {
  v_Color = a_Color;
  gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0);
}
