// GL bookkeeping shared by the renderer and the objects that hold GL names (textures, shader
// programs). Those objects may outlive the context, so each name remembers the context
// generation it was made in: a name from an older (destroyed) context is stale and is neither
// drawn nor deleted, only made again.
#pragma once

#include <string>
#include <string_view>

namespace GlContext {

// A renderer calls begin() once its context is current and end() before the context goes.
void begin();
void end();
bool alive();
unsigned generation();
// True when a name made in that generation belongs to the live context.
inline bool owns(unsigned madeIn) { return alive() && madeIn == generation(); }

// Compiles and links a program from vertex and fragment sources with the attributes bound to
// the given locations; 0 on failure, with the compiler's first line in *error.
unsigned linkProgram(std::string_view vertexSource, std::string_view fragmentSource,
                     std::string* error);

}  // namespace GlContext
