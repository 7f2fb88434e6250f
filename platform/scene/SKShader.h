// SKShader: a custom fragment shader in the scene layer's dialect. The source may use
// u_texture (sampler2D), v_tex_coord (vec2), v_color_mix (vec4: the node's colour and alpha
// mix), u_time (float), gl_FragColor and texture2D; the renderer compiles it after a prelude
// that declares them. One object per source is enough: nodes can share it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class SKShader;
using SKShaderPtr = std::shared_ptr<SKShader>;

class SKShader {
public:
    static SKShaderPtr withSource(std::string source);
    static SKShaderPtr fileNamed(std::string_view name);  // ".fsh" in the resource folders; none when missing
    const std::string& source() const { return source_; }
    // GL program, compiled on first use by the renderer (0 until then, or when it failed).
    unsigned program = 0;
    bool compileFailed = false;
    unsigned glContextGeneration = 0;  // the context the program was made in (see GlUtil.h)

    explicit SKShader(std::string source) : source_(std::move(source)) {}

private:
    std::string source_;
};
