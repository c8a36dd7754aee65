#pragma once

// Small hostile inputs, one per fault seen in the readers of outside data.
// Shared by the tests, the child program that plays them through the built
// plug-in, and the fuzzers' seed corpora. Plain C++, no JUCE.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vandrel::hostile
{
inline std::string repeated (const std::string& piece, int times)
{
    std::string out;
    out.reserve (piece.size() * static_cast<size_t> (times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

inline void putLe16 (std::string& out, uint32_t v)
{
    out += static_cast<char> (v & 0xFF);
    out += static_cast<char> ((v >> 8) & 0xFF);
}

inline void putLe32 (std::string& out, uint32_t v)
{
    putLe16 (out, v & 0xFFFF);
    putLe16 (out, v >> 16);
}

inline void putBe16 (std::string& out, uint32_t v)
{
    out += static_cast<char> ((v >> 8) & 0xFF);
    out += static_cast<char> (v & 0xFF);
}

inline void putBe32 (std::string& out, uint32_t v)
{
    putBe16 (out, v >> 16);
    putBe16 (out, v & 0xFFFF);
}

inline void putFloat (std::string& out, float f)
{
    uint32_t bits;
    std::memcpy (&bits, &f, 4);
    putLe32 (out, bits);
}

// ---- JSON texts (plug-in state, preset files, the JSON settings file) ----

/** The opening brace and a UTF-8 lead byte cut off by the end of the text. */
inline std::string jsonCutUtf8() { return std::string ("{\xCB"); }

/** A single-quoted string hides the quote from a scanner that only knows
    double quotes; the arrays behind it nest far beyond any stack. */
inline std::string jsonSingleQuoteNesting (int depth = 50000)
{
    return "{\"presetName\":'\"',\"input\":" + repeated ("[", depth);
}

inline std::string jsonDeepArrays (int depth) { return "{\"input\":" + repeated ("[", depth) + repeated ("]", depth) + "}"; }

/** Objects in objects, `depth` in all: {"a":{"a":...1...}}. */
inline std::string jsonDeepObjects (int depth) { return repeated ("{\"a\":", depth) + "1" + repeated ("}", depth); }

/** Objects nesting far beyond any stack, never closed. */
inline std::string jsonEndlessObjects (int depth = 50000) { return repeated ("{\"a\":", depth); }

/** Arrays and objects taking turns, `depth` in all. */
inline std::string jsonDeepMixed (int depth)
{
    std::string open, close;
    for (int level = 0; level < depth; ++level)
    {
        open += level % 2 == 0 ? "{\"a\":" : "[";
        close = (level % 2 == 0 ? "}" : "]") + close;
    }
    return open + "1" + close;
}

/** 20 digits: past a signed 64-bit integer. */
inline std::string jsonLongInteger() { return "{\"input\": 12345678901234567890}"; }

/** An exponent past a 32-bit integer. */
inline std::string jsonLongExponent() { return "{\"input\": 1.5e12345678901}"; }

/** A minus sign takes the next character whatever it is, a quote here; the
    nesting follows behind the text a scanner would see as a string. */
inline std::string jsonMinusQuote (int depth = 50000) { return "{\"a\":[-\"1," + repeated ("[", depth); }

/** Overlong form of '/'. */
inline std::string jsonOverlongUtf8() { return std::string ("{\"a\":\"\xC0\xAF\"}"); }

// ---- XML texts (the XML settings file) ----

/** 21 bytes that send the framework's XML reader round for ever. */
inline std::string xmlEndlessLoop() { return "<?\?><PROPERTIES><?\?>i"; }

inline std::string xmlDeep (int depth = 30000)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"a\">" + repeated ("<a>", depth)
           + repeated ("</a>", depth) + "</VALUE></PROPERTIES>";
}

/** A two-byte sequence cut after its lead byte, inside an attribute. */
inline std::string xmlCutUtf8Attribute()
{
    return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"Scale\" val=\"\xC3\"/></PROPERTIES>");
}

// ---- Binary settings files ----

inline std::string binaryProperties (const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out = "PROP";
    putLe32 (out, static_cast<uint32_t> (pairs.size()));
    for (const auto& [key, value] : pairs)
    {
        out += key;
        out += '\0';
        out += value;
        out += '\0';
    }
    return out;
}

/** A key that is not UTF-8 between two good pairs. */
inline std::string binaryInvalidUtf8Key()
{
    return binaryProperties ({ { "Scale", "1.5" }, { "\xFF\xFE\xCB", "lost" }, { "Bubble", "1" } });
}

// ---- Impulse-response files ----

/** The fmt chunk of a mono 32-bit float WAV. */
inline std::string wavFloatFormat (uint32_t rate = 48000, uint32_t channels = 1)
{
    std::string fmt = "fmt ";
    putLe32 (fmt, 16);
    putLe16 (fmt, 3);
    putLe16 (fmt, channels);
    putLe32 (fmt, rate);
    putLe32 (fmt, rate * 4 * channels);
    putLe16 (fmt, 4 * channels);
    putLe16 (fmt, 32);
    return fmt;
}

inline std::string wavData (const std::vector<float>& samples, uint32_t claimedBytes = 0)
{
    std::string data = "data";
    putLe32 (data, claimedBytes != 0 ? claimedBytes : static_cast<uint32_t> (samples.size() * 4));
    for (float s : samples)
        putFloat (data, s);
    return data;
}

inline std::string riff (const std::string& chunks)
{
    std::string out = "RIFF";
    putLe32 (out, static_cast<uint32_t> (4 + chunks.size()));
    return out + "WAVE" + chunks;
}

/** A sampler chunk claiming two billion loops in front of a good response. */
inline std::string wavHugeLoopCount()
{
    std::string smpl = "smpl";
    std::string body (36, '\0');
    body[28] = '\xFF';
    body[29] = '\xFF';
    body[30] = '\xFF';
    body[31] = '\x7F';
    body += std::string (24 * 33, '\0');
    putLe32 (smpl, static_cast<uint32_t> (body.size()));
    return riff (wavFloatFormat() + smpl + body + wavData ({ 1.0f, 0.5f }));
}

/** WAVE_FORMAT_EXTENSIBLE with 65535 channels and no channel mask. */
inline std::string wavExtensibleTooManyChannels()
{
    std::string fmt = "fmt ";
    putLe32 (fmt, 40);
    putLe16 (fmt, 0xFFFE);
    putLe16 (fmt, 65535);
    putLe32 (fmt, 48000);
    putLe32 (fmt, 48000u * 4u * 65535u);
    putLe16 (fmt, 0);
    putLe16 (fmt, 32);
    putLe16 (fmt, 22);
    putLe16 (fmt, 32);
    putLe32 (fmt, 0);
    const unsigned char floatGuid[16] = { 3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
    fmt.append (reinterpret_cast<const char*> (floatGuid), 16);
    return riff (fmt + wavData ({ 1.0f }));
}

/** A 32-bit float WAV holding one NaN. */
inline std::string wavWithNan()
{
    float nan;
    const uint32_t bits = 0x7FC00000u;
    std::memcpy (&nan, &bits, 4);
    return riff (wavFloatFormat() + wavData ({ 1.0f, nan }));
}

/** A data chunk that claims far more than the file holds. */
inline std::string wavDataPastEnd() { return riff (wavFloatFormat() + wavData ({ 1.0f, 0.25f }, 0xFFFFFFF0u)); }

/** A big-endian AIFF of 16-bit samples: 16384 then -16384, at 48 kHz. */
inline std::string aiffTwoSamples()
{
    std::string comm = "COMM";
    putBe32 (comm, 18);
    putBe16 (comm, 1);
    putBe32 (comm, 2);
    putBe16 (comm, 16);
    const unsigned char rate48k[10] = { 0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0 };
    comm.append (reinterpret_cast<const char*> (rate48k), 10);
    std::string ssnd = "SSND";
    putBe32 (ssnd, 8 + 4);
    putBe32 (ssnd, 0);
    putBe32 (ssnd, 0);
    putBe16 (ssnd, 0x4000);
    putBe16 (ssnd, 0xC000);
    std::string out = "FORM";
    putBe32 (out, static_cast<uint32_t> (4 + comm.size() + ssnd.size()));
    return out + "AIFF" + comm + ssnd;
}

// ---- Model files ----

/** A one-tap Linear model whose weight is near the float limit. */
inline std::string modelHugeWeight()
{
    return "{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"config\":{\"receptive_field\":1,\"bias\":false},"
           "\"weights\":[3e38],\"sample_rate\":48000}";
}

/** A WaveNet of one channel and two layers of kernel 2 whose dilation makes
    its prewarm `dilation` samples per layer. */
inline std::string modelWaveNetDilation (long dilation)
{
    // Weights: rechannel 1, per layer conv 2 + bias 1, mixin 1, layer1x1 1 + 1;
    // head rechannel 1 (no bias); head_scale.
    const std::string d = std::to_string (dilation);
    return "{\"version\":\"0.5.4\",\"architecture\":\"WaveNet\",\"config\":{\"layers\":[{\"input_size\":1,"
           "\"condition_size\":1,\"head_size\":1,\"channels\":1,\"kernel_size\":2,\"dilations\":["
           + d + "," + d + "],\"activation\":\"Tanh\",\"gated\":false,\"head_bias\":false}],\"head\":null,"
           "\"head_scale\":1},\"weights\":[1,0.5,0.5,0,1,1,0,0.5,0.5,0,1,1,0,1,1],\"sample_rate\":48000}";
}
} // namespace vandrel::hostile
