For ParticleRenderer: vertices arrive around the origin, to be scaled, turned anticlockwise by `rotate` radians, moved to
`center` and tinted.

---VERTEX SHADER---
#ifdef GL_ES
precision highp float;
#endif

attribute vec2 pos;
attribute vec2 uvs;
attribute vec2 center;
attribute vec2 scale;
attribute float rotate;
attribute vec4 v_color;

uniform mat4 projection_mat;
uniform mat4 modelview_mat;
uniform vec4 color;
uniform float opacity;

varying vec4 tint;
varying vec2 texel;

void main() {
    mat2 turn = mat2(cos(rotate), sin(rotate), -sin(rotate), cos(rotate));
    tint = v_color * vec4(color.rgb, color.a * opacity);
    texel = uvs;
    gl_Position = projection_mat * modelview_mat * vec4(center + turn * (scale * pos), 0.0, 1.0);
}

---FRAGMENT SHADER---
#ifdef GL_ES
precision highp float;
#endif

uniform sampler2D texture0;

varying vec4 tint;
varying vec2 texel;

void main() {
    gl_FragColor = tint * texture2D(texture0, texel);
}
