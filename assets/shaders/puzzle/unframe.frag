#version 300 es
// The unframe animation: the solved picture is revealed from its centre outwards over _Duration seconds,
// the not yet revealed part shown as a light frame; grey while _IsGreyScale is 1.
// @queue 2000
precision mediump float;
in vec4 v_Color;
in vec2 v_Picture;
uniform float u_Time;       // scene time
uniform float _StartTime;   // scene time when the animation started
uniform float _Duration;    // seconds
uniform float _IsGreyScale;
out vec4 fragColor;
void main() {
  float t = clamp((u_Time - _StartTime) / max(_Duration, 1e-3), 0.0, 1.0);
  float radius = length(v_Picture);
  // The reveal front travels past the picture's corners (about 1.5 times its half size in world units).
  float front = t * 8.0;
  float revealed = smoothstep(front - 0.6, front, radius);
  vec3 colour = v_Color.rgb;
  float grey = dot(colour, vec3(0.299, 0.587, 0.114));
  colour = mix(colour, vec3(grey), clamp(_IsGreyScale, 0.0, 1.0));
  vec3 frame = mix(colour, vec3(1.0), 0.75);
  fragColor = vec4(mix(colour, frame, revealed * (1.0 - t)), v_Color.a);
}
