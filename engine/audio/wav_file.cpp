/*
 * Converts clips to and from RIFF/WAVE bytes held whole in memory. Writing builds the header and
 * samples in one string and puts it on disk through a temporary file; reading loads the file and
 * walks its chunks until it meets the samples. Both go through the same little-endian helpers, so
 * the byte order of the machine does not matter. A format chunk has to come before the data chunk,
 * because it decides how the samples are decoded.
 */
#include "engine/audio/wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Lowest byte first, as WAV wants: 0x0102 goes out as 02 01 00 00.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
// Does no bounds check: the caller makes sure that four bytes exist from `at`. The cast to
// unsigned char keeps bytes of 0x80 and above from being sign-extended into the higher bits.
std::uint32_t get_u32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t get_u16(const std::string& in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

constexpr std::uint16_t pcm = 1, ieee_float = 3;

} // namespace

bool write_wav(const std::filesystem::path& file, const AudioClip& clip, std::string& error) {
    const auto data_bytes = static_cast<std::uint32_t>(clip.samples.size() * sizeof(float));
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes of id and size, hence 36 rather than the full 44 of
    // the header.
    put_u32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, ieee_float);
    put_u16(out, 1); // mono
    put_u32(out, static_cast<std::uint32_t>(clip.sample_rate));
    // Bytes per second, then bytes per sample frame (4) and bits per sample (32); the three must
    // agree with mono 32-bit samples.
    put_u32(out, static_cast<std::uint32_t>(clip.sample_rate) * 4);
    put_u16(out, 4);
    put_u16(out, 32);
    out += "data";
    put_u32(out, data_bytes);
    for (float s : clip.samples) {
        std::uint32_t bits = 0;
        // Copies the float's bit pattern, so reading it back gives the identical sample.
        std::memcpy(&bits, &s, sizeof bits);
        put_u32(out, bits);
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!f) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    // The inner block has closed the stream by now, so the rename acts on a finished file.
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        error = "cannot rename " + part.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool read_wav(const std::filesystem::path& file, AudioClip& clip, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = "cannot open " + file.string();
        return false;
    }
    const std::string in{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return false;
    };
    // The length test comes first, so the id at offset 8 is known to be there.
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        return fail("not a WAV file");
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const std::uint32_t size = get_u32(in, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= in.size(), so this subtraction cannot wrap round;
        // the decoding below relies on the whole chunk being present.
        if (size > in.size() - body) return fail("the " + id + " chunk is cut off");
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the chunk; longer format chunks are accepted
            // and the rest ignored.
            if (size < 16) return fail("the format chunk is too short");
            format = get_u16(in, body);
            channels = get_u16(in, body + 2);
            rate = get_u32(in, body + 4);
            bits = get_u16(in, body + 14);
            have_format = true;
        } else if (id == "data") {
            if (!have_format) return fail("samples before the format");
            if (channels != 1) return fail("expected mono, found " + std::to_string(channels) + " channels");
            if (rate == 0 || rate > 384000) return fail("a sample rate of " + std::to_string(rate));
            // Failures before this point leave `clip` as it was.
            clip.sample_rate = static_cast<int>(rate);
            clip.samples.clear();
            if (format == ieee_float && bits == 32) {
                // Rounds down, so stray bytes after the last whole sample are dropped.
                clip.samples.resize(size / 4);
                for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                    const std::uint32_t word = get_u32(in, body + 4 * i);
                    std::memcpy(&clip.samples[i], &word, sizeof word);
                }
            } else if (format == pcm && bits == 16) {
                // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5; the largest value, 32767,
                // stays just under 1.
                clip.samples.resize(size / 2);
                for (std::size_t i = 0; i < clip.samples.size(); ++i)
                    clip.samples[i] = static_cast<float>(static_cast<std::int16_t>(get_u16(in, body + 2 * i))) / 32768.0f;
            } else {
                return fail("samples of format " + std::to_string(format) + " at " + std::to_string(bits) +
                            " bits (expected 32-bit float or 16-bit PCM)");
            }
            return true;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a body at 20
        // with size 5 puts the next chunk at 26. Unknown chunks are skipped this way too.
        at = body + size + (size & 1);
    }
    return fail("no samples");
}

} // namespace engine
