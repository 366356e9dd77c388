#pragma once
// Writes test audio files of any length without storing them: an 8-bit mono 44100 Hz WAV whose
// frames are silence (the file is extended sparsely).

#include <cstdint>
#include <filesystem>
#include <fstream>

inline void writeSilentWav(const std::filesystem::path& path, uint32_t frames)
{
    auto put = [](std::ofstream& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(char((value >> (8 * i)) & 0xFF));
    };
    {
        std::ofstream out(path, std::ios::binary);
        out.write("RIFF", 4);
        put(out, 36 + frames, 4);
        out.write("WAVEfmt ", 8);
        put(out, 16, 4);
        put(out, 1, 2);     // PCM
        put(out, 1, 2);     // mono
        put(out, 44100, 4); // frames per second
        put(out, 44100, 4); // bytes per second
        put(out, 1, 2);     // bytes per frame
        put(out, 8, 2);     // bits per sample
        out.write("data", 4);
        put(out, frames, 4);
    }
    std::filesystem::resize_file(path, 44 + uint64_t(frames));
}
