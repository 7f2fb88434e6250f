// Gray scale over a whole node tree (the disabled look of buttons): sprites and shapes draw
// through one shared luminance shader, labels swap their font colour for its gray and keep the
// colour they had before under a user-data key, so switching off gives it back.
#pragma once

#include "platform/scene/SKNode.h"
#include "platform/scene/SKShader.h"

inline constexpr const char* kGrayScaleShaderSource =
    "void main() {vec4 val = texture2D(u_texture, v_tex_coord);"
    "float result = 0.299 * val.r + 0.587 * val.g + 0.114 * val.b;"
    "gl_FragColor = vec4(result,result,result,val.a)*v_color_mix.a;}";

// A label's font colour before its first switch to gray, as hex text.
inline constexpr const char* kGrayScaleOriginalColorKey = "GrayScale_originalColor";

// Applies to the node and every descendant.
void setGrayScale(SKNode& node, bool on);

// The one shader every gray node shares; made on first use.
const SKShaderPtr& grayScaleShader();
