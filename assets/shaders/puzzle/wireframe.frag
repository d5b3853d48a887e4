#version 300 es
// The whole-picture mesh before the solve: thin, faint light outlines of the picture's triangles over
// the scattered pieces (the inside of each triangle is left clear), about a pixel and a half wide
// whatever the zoom. They show only while the picture's plane nearly faces the camera, so a turned
// puzzle has no hatched band through it and the outline appears as the player nears the solution.
// @queue 3000
// @blend alpha
// @zwrite off
precision mediump float;
in vec4 v_Color;
in vec2 v_Picture;
in vec3 v_Corner;
in highp vec3 v_World;
out vec4 fragColor;
void main() {
  float edge = min(min(v_Corner.x, v_Corner.y), v_Corner.z);  // 0 on an edge, 1/3 at the middle
  float line = 1.0 - smoothstep(0.0, 1.5 * fwidth(edge), edge);
  // The camera looks along +z: the z of the triangle's normal is 1 face on and 0 edge on.
  highp vec3 normal = normalize(cross(dFdx(v_World), dFdy(v_World)));
  float shown = smoothstep(0.75, 0.97, abs(normal.z));
  fragColor = vec4(vec3(0.9), 0.3 * line * shown * v_Color.a);  // neutral, so the hard look stays grey
}
