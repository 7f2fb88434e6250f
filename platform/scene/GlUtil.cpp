/*
 * Counts live GL contexts and builds shader programs for them. A link request first tries the
 * program cache, then compiles both shaders, links them and hands the result to the cache.
 * Failures return 0 after deleting the GL objects made so far. The counters are plain globals
 * without locking, and linking needs a current context.
 */
#include "platform/scene/GlUtil.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/scene/ProgramCache.h"

namespace {

// The generation rises only when the live count goes from 0 to 1, so a second begin() during the
// first leaves existing names owned.
int g_live = 0;
unsigned g_generation = 0;

std::string firstLine(const std::string& log) {
    const auto end = log.find_first_of("\r\n");
    std::string s = end == std::string::npos ? log : log.substr(0, end);
    return s.empty() ? "unknown error" : s;
}

GLuint compile(GLenum type, std::string_view source, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.data();
    // The length is passed because a string_view need not end in a null.
    const GLint len = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &len);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint logLen = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLen);
        std::string log(static_cast<size_t>(std::max(logLen, 1)), '\0');
        glGetShaderInfoLog(shader, logLen, nullptr, log.data());
        // Going through c_str() cuts the log at its first null, dropping the buffer's padding.
        if (error) *error = firstLine(log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

namespace GlContext {

void begin() {
    if (g_live++ == 0) ++g_generation;
}
void end() {
    if (g_live > 0) --g_live;
}
bool alive() { return g_live > 0; }
unsigned generation() { return g_generation; }

unsigned linkProgram(std::string_view vertexSource, std::string_view fragmentSource, std::string* error) {
    // The attribute slots are part of the link, so of what a kept program was made from.
    constexpr std::string_view kSlots = "a_position a_tex_coord a_color a_factor";
    const bool keepable = ProgramCache::supported();
    if (keepable) {
        // A zero from the cache is a miss and falls through to a full build.
        if (const GLuint kept = ProgramCache::load(kSlots, vertexSource, fragmentSource)) return kept;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed attribute slots, so one vertex layout serves every program.
    glBindAttribLocation(program, 0, "a_position");
    // Bindings take effect at the next link, so they must come before glLinkProgram, as must the
    // retrievable hint.
    glBindAttribLocation(program, 1, "a_tex_coord");
    glBindAttribLocation(program, 2, "a_color");
    glBindAttribLocation(program, 3, "a_factor");
    if (keepable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // Attached shaders are only flagged here; GL frees them when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint logLen = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLen);
        std::string log(static_cast<size_t>(std::max(logLen, 1)), '\0');
        glGetProgramInfoLog(program, logLen, nullptr, log.data());
        if (error) *error = firstLine(log.c_str());
        glDeleteProgram(program);
        return 0;
    }
    if (keepable) ProgramCache::keep(program, kSlots, vertexSource, fragmentSource);
    return program;
}

}  // namespace GlContext
