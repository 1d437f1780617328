For Renderer: vertices arrive where they belong in the world.

---VERTEX SHADER---
#ifdef GL_ES
precision highp float;
#endif

attribute vec2 pos;
attribute vec2 uvs;

uniform mat4 projection_mat;
uniform mat4 modelview_mat;
uniform vec4 color;
uniform float opacity;

varying vec4 tint;
varying vec2 texel;

void main() {
    tint = vec4(color.rgb, color.a * opacity);
    texel = uvs;
    gl_Position = projection_mat * modelview_mat * vec4(pos, 0.0, 1.0);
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
