/*
 * Creates shader objects from given source text or from a resource file; nothing is compiled here,
 * and an unreadable file is logged and yields null.
 */
#include "platform/scene/SKShader.h"

#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

SKShaderPtr SKShader::withSource(std::string source) { return std::make_shared<SKShader>(std::move(source)); }

SKShaderPtr SKShader::fileNamed(std::string_view name) {
    std::string file(name);
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".fsh") != 0) {
        // The name is tried as given first; otherwise "glow" becomes "glow.fsh".
        if (!Resources::find(file)) file += ".fsh";
    }
    auto text = Resources::readText(file);
    if (!text) {
        Console::line("SKShader: no shader file \"" + file + "\" in the resource folders");
        return nullptr;
    }
    return withSource(std::move(*text));
}
