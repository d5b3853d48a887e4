#version 300 es
// The whole-picture mesh before the solve. Its triangles are stored three vertices each, in order, so
// the vertex number tells a vertex's corner; the corner's barycentric weight lets the fragment shader
// find the triangle's edges. `v_World` is the world position, from which the fragment shader finds how
// squarely the triangle faces the camera (small meshes are drawn batched, already in world space, so
// the model matrix cannot tell).
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
uniform mat4 u_ViewProj;
uniform mat4 u_Model;
out vec4 v_Color;
out vec2 v_Picture;
out vec3 v_Corner;
out vec3 v_World;
void main() {
  v_Color = a_Color;
  v_Picture = a_Position.xy;
  int corner = gl_VertexID % 3;
  v_Corner = vec3(corner == 0 ? 1.0 : 0.0, corner == 1 ? 1.0 : 0.0, corner == 2 ? 1.0 : 0.0);
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_World = world.xyz;
  gl_Position = u_ViewProj * world;
}
