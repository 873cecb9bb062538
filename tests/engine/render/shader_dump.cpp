// Writes every program's shaders, as the renderer would hand them to the driver, into a
// folder: <label>.<flavour>.vert and .frag. The shader check runs glslangValidator over them,
// so a shader that a phone's GLSL ES 3.00 compiler would refuse fails the tests here.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/gl_flavour.h"
#include "engine/render/shaders.h"

namespace {

std::string file_name(const char* label) {
    std::string out;
    for (const char* c = label; *c; ++c) out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

bool write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const struct {
        engine::gl::Flavour flavour;
        const char* name;
    } flavours[] = {{engine::gl::Flavour::Es, "es"}, {engine::gl::Flavour::Desktop, "desktop"}};
    int written = 0;
    for (const auto& f : flavours) {
        const std::string header = engine::gl::shader_header(f.flavour);
        for (const engine::shaders::Program* p : engine::shaders::all_programs()) {
            const std::string stem = file_name(p->label) + "." + f.name;
            bool ok = write(folder / (stem + ".vert"), header + p->defines + p->vertex) &&
                      write(folder / (stem + ".frag"), header + p->defines + p->fragment);
            if (!ok) {
                std::fprintf(stderr, "shader_dump: cannot write %s in %s\n", stem.c_str(), folder.c_str());
                return 1;
            }
            written += 2;
        }
    }
    std::printf("shader_dump: %d shaders in %s\n", written, folder.c_str());
    return 0;
}
