/*
 * Checks that clips pass unchanged through WAV files on disk, and that the reader says what is
 * wrong with a file it refuses. One test writes the whole store and compares each file with a
 * freshly built clip; another points the store at a temporary folder and looks at what `get` hands
 * back for a good file and a damaged one. The store folder and the recipe list are shared through
 * static calls, so that test ends by pointing the store back at BUSWAY_SOUNDS_DIR.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace test {
namespace {

using engine::AudioClip;
using engine::AudioClips;

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ClipStore, HoldsEveryClipExactlyAsItsRecipeMakesIt) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(AudioClips::write_store(dir.path() / "sounds", error)) << error;
    for (const std::string& name : AudioClips::names()) {
        SCOPED_TRACE(name);
        AudioClip read;
        ASSERT_TRUE(engine::read_wav(dir.path() / "sounds" / (name + ".wav"), read, error)) << error;
        const AudioClip made = AudioClips::build(name);
        EXPECT_EQ(read.sample_rate, made.sample_rate);
        // Vector equality leaves no tolerance: a single sample that shifts by the smallest step on
        // its way through the file fails the test.
        EXPECT_EQ(read.samples, made.samples) << "the store must keep every bit of a sample";
    }
}

// Two recipes only this test asks for, so their first `get` happens here, after the store
// has been pointed at the test's folder.
AudioClip probe() { return {"", 44100, std::vector<float>(441, 0.25f), false}; }
// Initialising this constant is what registers the recipes, before the tests run. The looping
// flags differ on purpose from `probe`, which returns a clip marked as not looping.
[[maybe_unused]] const bool probes = AudioClips::add({"stored_probe", false, probe}) &&
                                     AudioClips::add({"damaged_probe", true, probe});

TEST(ClipStore, TheGameReadsTheStoredClipAndMakesOneWhoseFileIsDamaged) {
    // Emptied first because the count of log lines at the end must cover this test alone.
    engine::Log::clear_capture();
    TempDir dir;
    std::string error;
    // Differs from `probe()` in rate (22050 against 44100) and in samples (3 against 441), so the
    // checks below can tell a clip that was read from one that was made.
    const AudioClip stored{"stored_probe", 22050, {0.5f, -0.5f, 0.125f}, false};
    ASSERT_TRUE(engine::write_wav(dir.path() / "stored_probe.wav", stored, error)) << error;
    write_bytes(dir.path() / "damaged_probe.wav", "RIFF\x10\0\0\0WAVEfmt ");
    AudioClips::set_store(dir.path());

    const AudioClip* read = AudioClips::get("stored_probe");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->samples, stored.samples) << "read, not synthesised";
    EXPECT_EQ(read->sample_rate, 22050);
    EXPECT_EQ(read->name, "stored_probe");

    const AudioClip* made = AudioClips::get("damaged_probe");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->samples, probe().samples);
    EXPECT_TRUE(made->loopable) << "the recipe says it loops";
    int told = 0;
    // Each line adds 0 or 1, so this counts the lines that name the file: the damage has to be
    // reported, and only once.
    for (const engine::LogLine& line : engine::Log::captured())
        told += line.text.find("damaged_probe.wav") != std::string::npos;
    EXPECT_EQ(told, 1);
    AudioClips::set_store(BUSWAY_SOUNDS_DIR);
}

TEST(ClipStore, ARecipeNameIsTakenOnce) {
    // The name was taken when `probes` was initialised. A recipe without a maker is refused too,
    // and must leave no entry behind.
    EXPECT_FALSE(AudioClips::add({"stored_probe", false, probe}));
    EXPECT_FALSE(AudioClips::add({"no_maker", false, nullptr}));
    EXPECT_FALSE(AudioClips::known("no_maker"));
}

TEST(WavFile, SaysWhatIsWrongWithAFileItCannotRead) {
    // Builds the 36 bytes that come before the data chunk. Pieces with zero bytes carry an
    // explicit length, since a plain literal would end at the first zero. Each parameter is stored
    // as one byte and a zero, so it has to fit in a char.
    auto header = [](std::uint16_t format, std::uint16_t channels, std::uint16_t bits) {
        std::string h = "RIFF";
        h += std::string("\x24\0\0\0", 4) + "WAVEfmt " + std::string("\x10\0\0\0", 4);
        h += std::string{static_cast<char>(format), 0, static_cast<char>(channels), 0};
        h += std::string("\x44\xac\0\0\x88\x58\x01\0\x02\0", 10);
        h += std::string{static_cast<char>(bits), 0};
        return h;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // Each case after the first spoils one thing. "cut off" announces 255 bytes of data and
    // supplies two; "no samples" ends before any data chunk.
    const Case cases[] = {
        {"text", "hello", "not a WAV file"},
        {"stereo", header(1, 2, 16) + "data" + std::string("\x04\0\0\0\0\0\0\0", 8), "expected mono"},
        {"8-bit", header(1, 1, 8) + "data" + std::string("\x02\0\0\0\0\0", 6), "16-bit PCM"},
        {"cut off", header(1, 1, 16) + "data" + std::string("\xff\0\0\0\0\0", 6), "cut off"},
        {"no samples", header(1, 1, 16), "no samples"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(dir.path() / "bad.wav", c.bytes);
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(engine::read_wav(dir.path() / "bad.wav", clip, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("bad.wav"), std::string::npos) << error;
    }
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(engine::read_wav(dir.path() / "missing.wav", clip, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

} // namespace
} // namespace test
