#version 300 es
// The glare over the solved picture: a band of _HightlightColor sweeping diagonally from _Origin.
// @queue 2000
precision mediump float;
in vec4 v_Color;
in vec2 v_Picture;
uniform float u_Time;            // scene time
uniform float _StartTime;        // scene time when the glare started
uniform float _Speed;            // world units per second the band travels
uniform float _OriginX;
uniform float _OriginY;
uniform vec4 _HightlightColor;
uniform float _Delta;            // half width of the band, world units
out vec4 fragColor;
void main() {
  float travelled = (u_Time - _StartTime) * _Speed * 4.0;
  float along = dot(v_Picture - vec2(_OriginX, _OriginY), normalize(vec2(1.0, 1.0))) + 6.0;
  float band = 1.0 - clamp(abs(along - travelled) / max(_Delta, 1e-3), 0.0, 1.0);
  vec3 colour = v_Color.rgb + _HightlightColor.rgb * _HightlightColor.a * band * 0.8;
  fragColor = vec4(min(colour, vec3(1.0)), v_Color.a);
}
