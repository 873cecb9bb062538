// Makes the game's clips once, at build time: busway_make_sounds FOLDER writes every clip
// the game knows as FOLDER/NAME.wav, which the game then reads instead of synthesising
// them at every start.

#include <iostream>
#include <string>

#include "engine/audio/audio_clip.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: busway_make_sounds FOLDER\n";
        return 2;
    }
    std::string error;
    if (!engine::AudioClips::write_store(argv[1], error)) {
        std::cerr << "busway_make_sounds: " << error << "\n";
        return 1;
    }
    return 0;
}
