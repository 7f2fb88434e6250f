// GLSL sources of the renderer (GLSL 1.20). Every program shares one vertex layout: position in
// framebuffer pixels (y down), texture coordinate (origin bottom left), colour (rgb: the tint
// colour, a: the node's alpha) and the colour blend factor. Textures are uploaded premultiplied,
// so every fragment shader returns premultiplied colour.
#pragma once

namespace Shaders {

inline constexpr const char* kVertex = R"(#version 120
attribute vec2 a_position;
attribute vec2 a_tex_coord;
attribute vec4 a_color;
attribute float a_factor;
uniform vec2 u_viewport;
varying vec2 v_tex_coord;
varying vec4 v_color;
varying float v_factor;
varying vec4 v_color_mix;
void main() {
    v_tex_coord = a_tex_coord;
    v_color = a_color;
    v_factor = a_factor;
    v_color_mix = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_Position = vec4(a_position.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_position.y / u_viewport.y * 2.0, 0.0, 1.0);
}
)";

// The tint: rgb = mix(texel.rgb, colour.rgb, factor) with the texel's alpha, times the alpha.
inline constexpr const char* kTint = R"(#version 120
uniform sampler2D u_texture;
varying vec2 v_tex_coord;
varying vec4 v_color;
varying float v_factor;
void main() {
    vec4 t = texture2D(u_texture, v_tex_coord);
    gl_FragColor = vec4(mix(t.rgb, v_color.rgb * t.a, v_factor), t.a) * v_color.a;
}
)";

// Crop masks write only the stencil: a fragment counts where the mask is at least 5 % opaque.
inline constexpr const char* kMask = R"(#version 120
uniform sampler2D u_texture;
varying vec2 v_tex_coord;
varying vec4 v_color;
void main() {
    if (texture2D(u_texture, v_tex_coord).a * v_color.a < 0.05) discard;
    gl_FragColor = vec4(1.0);
}
)";

// The tint clipped by a crop's mask image instead of the stencil: a fragment shows where the
// mask quad covers its pixel centre and the mask's texel there is at least 5 % opaque, as the
// mask program keeps it. u_mask_s / u_mask_t take framebuffer pixels (y down) to the quad's unit
// square; u_mask_rect is where that square lies in the mask texture (origin, extent);
// u_target = (x, y + height) of the target in window pixels.
inline constexpr const char* kMaskedTint = R"(#version 120
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec3 u_mask_s;
uniform vec3 u_mask_t;
uniform vec4 u_mask_rect;
uniform float u_mask_alpha;
uniform vec2 u_target;
varying vec2 v_tex_coord;
varying vec4 v_color;
varying float v_factor;
void main() {
    vec3 p = vec3(gl_FragCoord.x - u_target.x, u_target.y - gl_FragCoord.y, 1.0);
    vec2 st = vec2(dot(u_mask_s, p), dot(u_mask_t, p));
    if (st.x < 0.0 || st.x > 1.0 || st.y < 0.0 || st.y > 1.0) discard;
    if (texture2D(u_mask, u_mask_rect.xy + st * u_mask_rect.zw).a * u_mask_alpha < 0.05) discard;
    vec4 t = texture2D(u_texture, v_tex_coord);
    gl_FragColor = vec4(mix(t.rgb, v_color.rgb * t.a, v_factor), t.a) * v_color.a;
}
)";

// Declarations custom shaders may use without declaring them.
inline constexpr const char* kCustomPrelude = R"(#version 120
uniform sampler2D u_texture;
uniform float u_time;
varying vec2 v_tex_coord;
varying vec4 v_color_mix;
#line 1
)";

}  // namespace Shaders
