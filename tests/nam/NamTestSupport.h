/*
 * Loads samples into plain float vectors, drives a nam::DSP with them and reduces the output to
 * numbers a test can check. The vector joins the functions: readWav produces one, render turns it
 * into another of the same length, and compare and peak condense vectors into figures. They keep
 * no state between calls, apart from whatever the model passed to render holds. ScratchFolder
 * stands apart and ties files on disk to the scope of one object.
 */
#pragma once

// Helpers shared by the model runtime's tests: a small WAV reader, a runner
// that plays a model over a signal in blocks, and writing small model files.

#include "nam/dsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vandrel::test
{
/** The samples of channel 0 of a 32-bit float or 16/24-bit PCM WAV file. */
inline std::vector<float> readWav (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    auto u32 = [&bytes] (std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy (&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&bytes] (std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy (&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error ("not a WAV file: " + file.string());
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const std::uint32_t size = u32 (at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp (bytes.data() + at, "fmt ", 4) == 0)
        {
            format = u16 (body);
            channels = u16 (body + 2);
            bits = u16 (body + 14);
            // In the extensible form the real format code is the first two bytes of the sub-format
            // field, 24 bytes into the chunk.
            if (format == 0xFFFE)
                format = u16 (body + 24);
        }
        else if (std::memcmp (bytes.data() + at, "data", 4) == 0)
        {
            const std::size_t frameBytes = static_cast<std::size_t> (channels) * bits / 8;
            // A stated size beyond the end of the file is cut to what is there, and a partial last
            // frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames.
            const std::size_t frames = std::min<std::size_t> (size, bytes.size() - body) / frameBytes;
            std::vector<float> out (frames);
            for (std::size_t i = 0; i < frames; ++i)
            {
                const char* p = bytes.data() + body + i * frameBytes;
                if (format == 3 && bits == 32)
                    std::memcpy (&out[i], p, 4);
                else if (format == 1 && bits == 16)
                {
                    std::int16_t s;
                    std::memcpy (&s, p, 2);
                    out[i] = static_cast<float> (s) / 32768.0f;
                }
                else if (format == 1 && bits == 24)
                {
                    // The bytes go into the top 24 bits so that the shift back extends the sign:
                    // 00 00 80 becomes 0x80000000, then -8388608, and -1.0 after the division.
                    const std::int32_t s = (static_cast<std::int32_t> (static_cast<unsigned char> (p[0])) << 8
                                            | static_cast<std::int32_t> (static_cast<unsigned char> (p[1])) << 16
                                            | static_cast<std::int32_t> (static_cast<unsigned char> (p[2])) << 24)
                                           >> 8;
                    out[i] = static_cast<float> (s) / 8388608.0f;
                }
                else
                    throw std::runtime_error ("unsupported WAV sample format in " + file.string());
            }
            return out;
        }
        // Chunks are padded to an even length, so a size of 5 moves on by 6 bytes.
        at = body + size + (size & 1u);
    }
    throw std::runtime_error ("no data chunk in " + file.string());
}

/** Plays a mono-in model over `input` in blocks of the given sizes (cycled),
    returning output channel 0. */
inline std::vector<float> render (nam::DSP& model, const std::vector<float>& input, const std::vector<int>& blockSizes)
{
    const int channelsIn = model.NumInputChannels();
    const int channelsOut = model.NumOutputChannels();
    // One set of buffers serves every block, so it must fit the largest. The list needs at least
    // one positive size, or the loop below can't advance.
    const int largest = *std::max_element (blockSizes.begin(), blockSizes.end());
    std::vector<std::vector<float>> in (static_cast<std::size_t> (channelsIn), std::vector<float> (static_cast<std::size_t> (largest)));
    std::vector<std::vector<float>> out (static_cast<std::size_t> (channelsOut), std::vector<float> (static_cast<std::size_t> (largest)));
    std::vector<float*> inPtr, outPtr;
    for (auto& c : in)
        inPtr.push_back (c.data());
    for (auto& c : out)
        outPtr.push_back (c.data());
    std::vector<float> result;
    result.reserve (input.size());
    std::size_t pos = 0;
    for (std::size_t b = 0; pos < input.size(); ++b)
    {
        // The last block shrinks to what is left: 100 samples with sizes 64 and 16 play as 64, 16
        // and 20.
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (blockSizes[b % blockSizes.size()]), input.size() - pos));
        for (auto& c : in)
            std::copy (input.begin() + static_cast<std::ptrdiff_t> (pos), input.begin() + static_cast<std::ptrdiff_t> (pos) + n, c.begin());
        model.process (inPtr.data(), outPtr.data(), n);
        result.insert (result.end(), out[0].begin(), out[0].begin() + n);
        pos += static_cast<std::size_t> (n);
    }
    return result;
}

struct Difference
{
    double maxAbs = 0.0;
    std::size_t at = 0;
};

// Looks only at the length both vectors share, so a caller that cares about equal lengths must
// check them itself.
inline Difference compare (const std::vector<float>& a, const std::vector<float>& b)
{
    Difference d;
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
    {
        const double e = std::fabs (static_cast<double> (a[i]) - static_cast<double> (b[i]));
        // Written as a negation because a comparison with NaN is false: a NaN difference gets in
        // here and is stored as infinity, which no later finite difference can replace.
        if (! (e <= d.maxAbs))
        {
            d.maxAbs = std::isnan (e) ? INFINITY : e;
            d.at = i;
        }
    }
    return d;
}

inline double peak (const std::vector<float>& v)
{
    double p = 0.0;
    for (float x : v)
        p = std::max (p, std::fabs (static_cast<double> (x)));
    return p;
}

/** A scratch folder for files a test writes, removed with it. */
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string (info->test_suite_name()) + "_" + info->name() : "nam";
        // Names of parameterised tests contain slashes, which would otherwise split the name into
        // nested folders. Two objects in one test get the same folder, and the first destroyed
        // removes it for both.
        std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum (static_cast<unsigned char> (c)); }, '_');
        dir = std::filesystem::temp_directory_path() / ("vandrel_nam_" + name + "_" + std::to_string (::getpid()));
        std::filesystem::create_directories (dir);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all (dir, ec);
    }

    std::filesystem::path write (const std::string& name, const std::string& text) const
    {
        const auto file = dir / name;
        // The stream is a temporary, so the file is flushed and closed before its path is
        // returned.
        std::ofstream (file, std::ios::binary) << text;
        return file;
    }

    std::filesystem::path dir;
};
} // namespace vandrel::test
