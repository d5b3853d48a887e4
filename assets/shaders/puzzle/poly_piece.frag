#version 300 es
// The pieces' shared material: flat vertex colours, or their grey (luma) at the hard difficulty.
// The picture's side faces the camera when solved. The pieces always face the camera (they only roll),
// so the puzzle says how much of its back is turned to the camera in "_BackView" (0 .. 1); a back (and
// any face seen from behind) draws dimmer and nearly grey, so a picture that closes from behind never
// passes for a near-solve.
// "_Closeness" (0 far .. 1 at the solution) and "_ClosenessStrength" (0 off .. 1 full) give the
// warmer-and-colder feedback: the farther the picture is from its solution, the more muted and the
// dimmer its colours, by up to kMuteFar of their saturation and kDimFar of their brightness at full
// strength; at the solution (or with the feedback off) the picture has its own colours.
// @queue 2000
// @cull off
precision mediump float;
in vec4 v_Color;
in vec2 v_Picture;
uniform float _IsGreyScale;         // 1 grey, 0 colour
uniform float _Closeness;           // 0 .. 1
uniform float _ClosenessStrength;   // 0 .. 1
uniform float _BackView;            // 0 front .. 1 back
out vec4 fragColor;
const float kMuteFar = 0.45;
const float kDimFar = 0.18;
const float kBackMute = 0.8;
const float kBackDim = 0.45;
void main() {
  float grey = dot(v_Color.rgb, vec3(0.299, 0.587, 0.114));
  vec3 rgb = mix(v_Color.rgb, vec3(grey), clamp(_IsGreyScale, 0.0, 1.0));
  float far = (1.0 - clamp(_Closeness, 0.0, 1.0)) * clamp(_ClosenessStrength, 0.0, 1.0);
  rgb = mix(rgb, vec3(grey), far * kMuteFar) * (1.0 - far * kDimFar);
  float back = gl_FrontFacing ? clamp(_BackView, 0.0, 1.0) : 1.0;
  rgb = mix(rgb, mix(rgb, vec3(grey), kBackMute) * kBackDim, back);
  fragColor = vec4(rgb, v_Color.a);
}
