// C pieces of the web build: the stb image reader and writer (the desktop links Debian's
// libstb, which holds them), and what emscripten's libc leaves out.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include <errno.h>
#include <spawn.h>

// A page cannot start programs. The desktop's link opener (xdg-open) is never installed in
// the web build, which opens links in a new tab instead; this only lets it link.
int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    (void)pid, (void)file, (void)actions, (void)attributes, (void)argv, (void)envp;
    return ENOSYS;
}
