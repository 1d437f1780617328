For RotateRenderer: vertices arrive around the origin, to be turned anticlockwise by `rot` degrees and moved to `center`.

---VERTEX SHADER---
#ifdef GL_ES
precision highp float;
#endif

attribute vec2 pos;
attribute vec2 uvs;
attribute float rot;
attribute vec2 center;

uniform mat4 projection_mat;
uniform mat4 modelview_mat;
uniform vec4 color;
uniform float opacity;

varying vec4 tint;
varying vec2 texel;

void main() {
    float c = cos(radians(rot));
    float s = sin(radians(rot));
    vec2 turned = vec2(c * pos.x - s * pos.y, s * pos.x + c * pos.y);
    tint = vec4(color.rgb, color.a * opacity);
    texel = uvs;
    gl_Position = projection_mat * modelview_mat * vec4(center + turned, 0.0, 1.0);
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
