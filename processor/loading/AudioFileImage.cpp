/*
 * Turns a WAV or AIFF stream into a reader over an in-memory copy made of a newly written header
 * and the sample bytes. readLayout walks the chunks and fills a Layout with the format and the
 * place of the samples; open then limits the copy to whole frames, writes the header, appends the
 * samples and hands the result to the JUCE reader of the same kind. Sample bytes are copied
 * without conversion, so the new header has to describe byte order and sample type exactly as
 * stored.
 */
#include "processor/loading/AudioFileImage.h"

#include <cmath>
#include <cstring>

namespace
{
struct Layout
{
    bool aiff = false;
    bool littleEndian = true; // sample order of the data as stored
    bool floatingPoint = false;
    int numChannels = 0;
    int bitsPerSample = 0;
    double sampleRate = 0.0;
    unsigned char aiffRate[10] {}; // AIFF's own rate bytes, copied through
    juce::int64 dataStart = -1;
    juce::int64 dataBytes = 0;
    // Starts as damaged, so a parsing step that simply returns false reports that; only the steps
    // with a more exact reason overwrite it.
    AudioFileImage::Problem problem = AudioFileImage::Problem::damaged;
};

bool readExactly (juce::InputStream& in, void* destination, int bytes)
{
    return in.read (destination, bytes) == bytes;
}

bool isSupportedBitDepth (int bits, bool floatingPoint)
{
    return floatingPoint ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// The tail every WAVE_FORMAT_EXTENSIBLE sub-format GUID shares.
const unsigned char guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

bool readWavFormat (const unsigned char* body, juce::uint32 length, Layout& layout)
{
    if (length < 16)
        return false;
    auto tag = juce::ByteOrder::littleEndianShort (body);
    layout.numChannels = juce::ByteOrder::littleEndianShort (body + 2);
    layout.sampleRate = static_cast<double> (juce::ByteOrder::littleEndianInt (body + 4));
    layout.bitsPerSample = juce::ByteOrder::littleEndianShort (body + 14);

    // The extensible form keeps the real tag in the first two bytes of its sub-format GUID, at
    // offset 24. The other fourteen bytes must match guidTail, or those two bytes would not be a
    // format tag.
    if (tag == 0xFFFE)
    {
        if (length < 40 || juce::ByteOrder::littleEndianShort (body + 16) < 22
            || std::memcmp (body + 26, guidTail, sizeof (guidTail)) != 0)
            return false;
        tag = juce::ByteOrder::littleEndianShort (body + 24);
    }

    if (tag != 1 && tag != 3)
    {
        layout.problem = AudioFileImage::Problem::unsupportedFormat;
        return false;
    }
    layout.floatingPoint = tag == 3;
    return true;
}

bool readAiffCommon (const unsigned char* body, juce::uint32 length, bool compressed, Layout& layout)
{
    if (length < (compressed ? 22u : 18u))
        return false;
    // Read as signed, so a count above 32767 turns negative and fails the lower bound at the end
    // of readLayout.
    layout.numChannels = static_cast<juce::int16> (juce::ByteOrder::bigEndianShort (body));
    layout.bitsPerSample = static_cast<juce::int16> (juce::ByteOrder::bigEndianShort (body + 6));
    std::memcpy (layout.aiffRate, body + 8, 10);

    // An 80-bit extended float; the framework reads rates of 2 Hz up to 2^29.
    const int exponent = juce::ByteOrder::bigEndianShort (body + 8);
    const auto mantissa = juce::ByteOrder::bigEndianInt (body + 10);
    // These bounds keep the shift below between 2 and 30. A negative rate has the top bit of the
    // exponent word set and so lands above the upper bound.
    if (exponent < 0x4000 || exponent > 0x401C || (mantissa & 0x80000000u) == 0)
        return false;
    // Drops any fraction of a hertz. For 44100 Hz the exponent is 0x400E and the mantissa
    // 0xAC440000: the shift is 16414 - 16398 = 16, which leaves 0xAC44 = 44100.
    layout.sampleRate = static_cast<double> (mantissa >> (16414 - exponent));

    layout.littleEndian = false;
    layout.floatingPoint = false;
    if (compressed)
    {
        char type[5] {};
        std::memcpy (type, body + 18, 4);
        // Of the accepted types only "sowt" changes the byte order and only the two fl32 spellings
        // change the sample type; "NONE" and "twos" keep the big-endian integers set above.
        const juce::String name (type);
        if (name == "sowt")
            layout.littleEndian = true;
        else if (name == "fl32" || name == "FL32")
            layout.floatingPoint = true;
        else if (name != "NONE" && name != "twos")
        {
            layout.problem = AudioFileImage::Problem::unsupportedFormat;
            return false;
        }
    }
    return true;
}

/** Walks the chunks, noting the format and where the samples lie. */
bool readLayout (juce::InputStream& in, Layout& layout)
{
    const auto fileSize = in.getTotalLength();
    unsigned char header[12];
    if (fileSize < 12 || ! readExactly (in, header, 12))
        return false;

    bool compressed = false;
    if (std::memcmp (header, "RIFF", 4) == 0 && std::memcmp (header + 8, "WAVE", 4) == 0)
        layout.aiff = false;
    else if (std::memcmp (header, "FORM", 4) == 0
             && (std::memcmp (header + 8, "AIFF", 4) == 0 || std::memcmp (header + 8, "AIFC", 4) == 0))
    {
        layout.aiff = true;
        compressed = std::memcmp (header + 8, "AIFC", 4) == 0;
    }
    else
    {
        layout.problem = AudioFileImage::Problem::notAudioFile;
        return false;
    }

    bool haveFormat = false;
    juce::int64 position = 12;
    // Format and data chunks may come in either order, and the first of each counts. A chunk
    // header that can't be read ends the walk without failing it, since what was found so far may
    // be enough.
    while (position + 8 <= fileSize)
    {
        unsigned char chunk[8];
        if (! in.setPosition (position) || ! readExactly (in, chunk, 8))
            break;
        const auto length = layout.aiff ? juce::ByteOrder::bigEndianInt (chunk + 4) : juce::ByteOrder::littleEndianInt (chunk + 4);
        const auto bodyStart = position + 8;
        const auto available = fileSize - bodyStart;
        const bool isFormat = std::memcmp (chunk, layout.aiff ? "COMM" : "fmt ", 4) == 0;
        const bool isData = std::memcmp (chunk, layout.aiff ? "SSND" : "data", 4) == 0;

        if (isFormat && ! haveFormat)
        {
            // The length comes from the file, so it is checked against both the buffer and the
            // bytes left before anything is read into body.
            if (length > 1024 || static_cast<juce::int64> (length) > available)
                return false;
            unsigned char body[1024];
            if (! readExactly (in, body, static_cast<int> (length)))
                return false;
            haveFormat = layout.aiff ? readAiffCommon (body, length, compressed, layout) : readWavFormat (body, length, layout);
            if (! haveFormat)
                return false;
        }
        else if (isData && layout.dataStart < 0)
        {
            // A recorder cut off mid-write leaves a data length beyond the
            // file's end: what is there is used.
            auto start = bodyStart;
            auto bytes = juce::jmin (static_cast<juce::int64> (length), available);
            if (layout.aiff)
            {
                unsigned char offset[8];
                if (bytes < 8 || ! readExactly (in, offset, 8))
                    return false;
                // SSND data begins with an offset and a block size of four bytes each, and the
                // samples start offset bytes after them. With an offset of 0 and 1008 bytes in the
                // chunk, skip is 8 and 1000 bytes of samples remain.
                const auto skip = static_cast<juce::int64> (juce::ByteOrder::bigEndianInt (offset)) + 8;
                if (skip > bytes)
                    return false;
                start += skip;
                bytes -= skip;
            }
            layout.dataStart = start;
            layout.dataBytes = bytes;
        }

        if (haveFormat && layout.dataStart >= 0)
            break;
        // Chunks are padded to an even length: a body of 5 bytes at 20 puts the next chunk at 26.
        // The sum is 64-bit, so even the largest length moves forward, and the loop ends.
        position = bodyStart + static_cast<juce::int64> (length) + (length & 1);
    }

    if (haveFormat && ! isSupportedBitDepth (layout.bitsPerSample, layout.floatingPoint))
    {
        layout.problem = AudioFileImage::Problem::unsupportedFormat;
        return false;
    }
    // At least one channel here and at least 8 bits above mean that open never divides by a frame
    // size of zero.
    return haveFormat && layout.dataStart >= 0 && layout.numChannels >= 1
           && layout.numChannels <= AudioFileImage::maxChannels && layout.sampleRate >= 1.0 && layout.sampleRate <= 4.0e6;
}

void writeShort (juce::MemoryOutputStream& out, int value, bool bigEndian)
{
    bigEndian ? out.writeShortBigEndian (static_cast<short> (value)) : out.writeShort (static_cast<short> (value));
}

void writeInt (juce::MemoryOutputStream& out, juce::int64 value, bool bigEndian)
{
    bigEndian ? out.writeIntBigEndian (static_cast<int> (value)) : out.writeInt (static_cast<int> (value));
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> AudioFileImage::open (juce::InputStream& in,
                                                               const std::function<juce::int64 (double)>& frameLimit,
                                                               Problem* problem)
{
    Problem ignored = Problem::none;
    Problem& why = problem != nullptr ? *problem : ignored;
    // Holds for each null return below that gives no other reason, and becomes none only once a
    // reader exists.
    why = Problem::damaged;

    Layout layout;
    if (! readLayout (in, layout))
    {
        why = layout.problem;
        return nullptr;
    }

    const int bytesPerFrame = layout.numChannels * layout.bitsPerSample / 8;
    // The division drops a partial last frame: 1003 bytes of 24-bit stereo, at 6 bytes a frame,
    // give 167 frames and 1002 bytes. A negative limit counts as zero, which ends in a null
    // result.
    const auto frames = juce::jmin (layout.dataBytes / bytesPerFrame, juce::jmax (static_cast<juce::int64> (0), frameLimit (layout.sampleRate)));
    if (frames <= 0)
        return nullptr;
    const auto dataBytes = frames * bytesPerFrame;

    juce::MemoryBlock image;
    juce::MemoryOutputStream out (image, false);
    const bool big = layout.aiff;
    if (layout.aiff)
    {
        // AIFF-C is written only where plain AIFF can't describe the samples, so "NONE" and "twos"
        // input comes out as plain AIFF.
        const bool compressed = layout.littleEndian || layout.floatingPoint;
        const int commonLength = compressed ? 22 : 18;
        out.write ("FORM", 4);
        // Counts everything after this field: the form type, then COMM and SSND with their 8-byte
        // headers. For 1000 bytes of plain samples that is 4 + 26 + 1016 = 1046.
        writeInt (out, 4 + (8 + commonLength) + (8 + 8 + dataBytes), big);
        out.write (compressed ? "AIFC" : "AIFF", 4);
        out.write ("COMM", 4);
        writeInt (out, commonLength, big);
        writeShort (out, layout.numChannels, big);
        writeInt (out, frames, big);
        writeShort (out, layout.bitsPerSample, big);
        out.write (layout.aiffRate, 10);
        if (compressed)
            out.write (layout.floatingPoint ? "fl32" : "sowt", 4);
        out.write ("SSND", 4);
        writeInt (out, 8 + dataBytes, big);
        // Offset and block size are zero because dataStart already lies past the source's own
        // offset.
        writeInt (out, 0, big);
        writeInt (out, 0, big);
    }
    else
    {
        out.write ("RIFF", 4);
        writeInt (out, 4 + (8 + 16) + (8 + dataBytes), big);
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        writeInt (out, 16, big);
        writeShort (out, layout.floatingPoint ? 3 : 1, big);
        writeShort (out, layout.numChannels, big);
        writeInt (out, static_cast<juce::int64> (layout.sampleRate), big);
        writeInt (out, static_cast<juce::int64> (layout.sampleRate) * bytesPerFrame, big);
        writeShort (out, bytesPerFrame, big);
        writeShort (out, layout.bitsPerSample, big);
        out.write ("data", 4);
        writeInt (out, dataBytes, big);
    }

    if (! in.setPosition (layout.dataStart) || out.writeFromInputStream (in, dataBytes) != dataBytes)
        return nullptr;
    // Trims the block to the bytes written; it may have grown larger, and the reader's stream
    // takes its length from it.
    out.flush();

    auto stream = std::make_unique<juce::MemoryInputStream> (std::move (image));
    std::unique_ptr<juce::AudioFormatReader> reader;
    // The JUCE format object takes over the released stream, and deletes it if it can't make a
    // reader.
    if (layout.aiff)
        reader.reset (juce::AiffAudioFormat().createReaderFor (stream.release(), true));
    else
        reader.reset (juce::WavAudioFormat().createReaderFor (stream.release(), true));
    if (reader != nullptr)
        why = Problem::none;
    return reader;
}
