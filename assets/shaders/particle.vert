#version 300 es
// Particles: camera-facing quads in world space (batched), coloured per vertex, UVs 0..1 across each.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec2 a_UV;
uniform mat4 u_ViewProj;
uniform mat4 u_Model;
out vec4 v_Color;
out vec2 v_UV;
void main() {
  v_Color = a_Color;
  v_UV = a_UV;
  gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0);
}
