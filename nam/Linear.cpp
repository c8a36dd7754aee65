/*
 * Applies a fixed impulse response plus a constant to the channels, sample by sample. The
 * constructor splits the response: the first taps stay in the time domain and the rest become
 * spectra of 2 * partition bins. Reset sizes the channel state from that split, so it has to run
 * before process. runChannel then filters each sample with direct() and adds a tail that
 * finishBlock worked out from earlier blocks. buildLinear checks the config and weight count and
 * picks the partition size.
 */
#include "nam/Linear.h"

#include "nam/JsonField.h"
#include "nam/ModelError.h"
#include "nam/ModelLoader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace nam
{
Linear::Linear (std::vector<float> h, float b, int inChannels, int outChannels, int partitionSize)
    : DSP (inChannels, outChannels), bias (b), partition (partitionSize)
{
    const int n = static_cast<int> (h.size());
    // A response that fits in one partition leaves nothing for the FFT part, so it goes fully
    // direct. This also keeps the segment count at 1 or more whenever partition > 0, which
    // finishBlock needs for its remainder.
    if (partition > 0 && n <= partition)
        partition = 0;
    directTaps = partition > 0 ? partition : n;
    reversedHead.resize (static_cast<std::size_t> (directTaps));
    for (int m = 0; m < directTaps; ++m)
        reversedHead[static_cast<std::size_t> (m)] = h[static_cast<std::size_t> (directTaps - 1 - m)];
    if (partition > 0)
    {
        fft = std::make_unique<Fft> (2 * partition);
        // Rounds the taps past the first partition up to whole segments: n = 600 with partition
        // 256 gives 599 / 256 = 2, for taps 256 to 511 and 512 to 599.
        const int segments = (n - partition + partition - 1) / partition;
        for (int s = 1; s <= segments; ++s)
        {
            // Only the lower half is filled. The zero upper half keeps circular wraparound out of
            // the half of the result that finishBlock reads.
            std::vector<std::complex<float>> spectrum (static_cast<std::size_t> (2 * partition));
            for (int m = 0; m < partition && s * partition + m < n; ++m)
                spectrum[static_cast<std::size_t> (m)] = h[static_cast<std::size_t> (s * partition + m)];
            fft->forward (spectrum.data());
            segmentSpectra.push_back (std::move (spectrum));
        }
    }
}

void Linear::Reset (double newSampleRate, int newMaxBlockSize)
{
    noteReset (newSampleRate, newMaxBlockSize);
    const int lookback = directTaps - 1;
    // The slack beyond lookback is at least 4 blocks, so the move in runChannel is needed only now
    // and then, and at least lookback, so the samples moved never outnumber those written since
    // the last move.
    historyCapacity = lookback + std::max ({ 4 * maxBlockSize, lookback, 256 });
    const std::size_t bins = static_cast<std::size_t> (2 * partition);
    channels.assign (static_cast<std::size_t> (std::min (NumInputChannels(), NumOutputChannels())), Channel());
    for (Channel& ch : channels)
    {
        ch.history.assign (static_cast<std::size_t> (historyCapacity), 0.0f);
        // Writing starts after lookback zeros, which stand for the silence before the first
        // sample.
        ch.position = lookback;
        if (partition > 0)
        {
            ch.block.assign (static_cast<std::size_t> (partition), 0.0f);
            ch.previous.assign (static_cast<std::size_t> (partition), 0.0f);
            ch.tail.assign (static_cast<std::size_t> (partition), 0.0f);
            ch.spectra.assign (segmentSpectra.size(), std::vector<std::complex<float>> (bins));
        }
    }
    work.assign (bins, {});
    sum.assign (bins, {});
    finishReset();
}

void Linear::ClearHistory()
{
    for (Channel& ch : channels)
    {
        std::fill (ch.history.begin(), ch.history.end(), 0.0f);
        ch.position = directTaps - 1;
        std::fill (ch.block.begin(), ch.block.end(), 0.0f);
        std::fill (ch.previous.begin(), ch.previous.end(), 0.0f);
        std::fill (ch.tail.begin(), ch.tail.end(), 0.0f);
        for (auto& spectrum : ch.spectra)
            std::fill (spectrum.begin(), spectrum.end(), std::complex<float>());
        ch.newest = 0;
        ch.fill = 0;
    }
}

float Linear::direct (const float* recent) const
{
    float lanes[8] = {};
    const float* h = reversedHead.data();
    int m = 0;
    // Eight separate sums can be worked out side by side. With 20 taps this loop covers 0 to 15
    // and the next one adds the last 4.
    for (; m + 8 <= directTaps; m += 8)
        for (int j = 0; j < 8; ++j)
            lanes[j] += h[m + j] * recent[m + j];
    float total = 0.0f;
    for (; m < directTaps; ++m)
        total += h[m] * recent[m];
    for (float l : lanes)
        total += l;
    return total;
}

// Overlap-save step, run when ch.block is full. It transforms the last two blocks together,
// multiplies the spectra of past input with those of the segments, and leaves in ch.tail what the
// later taps add to the next block.
void Linear::finishBlock (Channel& ch)
{
    const int p = partition;
    for (int i = 0; i < p; ++i)
    {
        work[static_cast<std::size_t> (i)] = ch.previous[static_cast<std::size_t> (i)];
        work[static_cast<std::size_t> (p + i)] = ch.block[static_cast<std::size_t> (i)];
    }
    fft->forward (work.data());
    const int segments = static_cast<int> (segmentSpectra.size());
    ch.newest = (ch.newest + 1) % segments;
    std::copy (work.begin(), work.end(), ch.spectra[static_cast<std::size_t> (ch.newest)].begin());
    std::fill (sum.begin(), sum.end(), std::complex<float>());
    for (int s = 0; s < segments; ++s)
    {
        const auto& h = segmentSpectra[static_cast<std::size_t> (s)];
        // Segment s pairs with the input from s blocks ago. With 3 segments and newest = 0 the
        // slots read are 0, 2, 1; adding segments keeps the index from going negative.
        const auto& x = ch.spectra[static_cast<std::size_t> ((ch.newest - s + segments) % segments)];
        for (std::size_t k = 0; k < sum.size(); ++k)
            sum[k] += h[k] * x[k];
    }
    fft->inverse (sum.data());
    // The first p results are spoiled by wraparound, so only the second half is kept.
    for (int i = 0; i < p; ++i)
        ch.tail[static_cast<std::size_t> (i)] = sum[static_cast<std::size_t> (p + i)].real();
    // Swapping avoids a copy. The stale samples now in block are all overwritten before fill
    // reaches partition again.
    ch.previous.swap (ch.block);
    ch.fill = 0;
}

void Linear::runChannel (Channel& ch, const float* in, float* out, int numFrames)
{
    const int lookback = directTaps - 1;
    for (int t = 0; t < numFrames;)
    {
        // Stops at the partition boundary, as tail is valid for one block only. With partition 256
        // and fill 200, a run of 128 frames is split into 56 and 72.
        const int frames = partition > 0 ? std::min (numFrames - t, partition - ch.fill) : numFrames - t;
        if (ch.position + frames > historyCapacity)
        {
            // Brings the last lookback samples to the front so that the window direct() reads
            // stays contiguous.
            std::memmove (ch.history.data(), ch.history.data() + ch.position - lookback, static_cast<std::size_t> (lookback) * sizeof (float));
            ch.position = lookback;
        }
        for (int i = 0; i < frames; ++i)
        {
            const float x = in[t + i];
            ch.history[static_cast<std::size_t> (ch.position + i)] = x;
            // The window ends on the sample just stored, which meets tap 0 at the end of
            // reversedHead.
            float y = bias + direct (ch.history.data() + ch.position + i - lookback);
            if (partition > 0)
            {
                y += ch.tail[static_cast<std::size_t> (ch.fill + i)];
                ch.block[static_cast<std::size_t> (ch.fill + i)] = x;
            }
            out[t + i] = y;
        }
        ch.position += frames;
        t += frames;
        // finishBlock overwrites tail, so it may run only after the loop above has used its last
        // entry.
        if (partition > 0)
        {
            ch.fill += frames;
            if (ch.fill == partition)
                finishBlock (ch);
        }
    }
}

void Linear::process (float** input, float** output, int numFrames)
{
    inChunks (input, output, numFrames, [this] (float** in, float** out, int n) {
        for (std::size_t c = 0; c < channels.size(); ++c)
            runChannel (channels[c], in[c], out[c], n);
        // Outputs with no matching input are silenced, without even the bias.
        for (int c = static_cast<int> (channels.size()); c < NumOutputChannels(); ++c)
            std::fill (out[c], out[c] + n, 0.0f);
    });
}

std::unique_ptr<DSP> buildLinear (const JsonField& config, const std::vector<float>& weights, const std::string& weightsPath)
{
    // The length is limited here because GetPrewarmSamples is 0 for this class, so the loader's
    // prewarm check would let any length through.
    const int n = config.at ("receptive_field").positiveInt (static_cast<int> (maxPrewarmSamples));
    const bool hasBias = config.at ("bias").boolean();
    const int in = config.intOr ("in_channels", 1, maxDimension);
    const int out = config.intOr ("out_channels", 1, maxDimension);
    std::string implementation = config.has ("implementation") ? config.at ("implementation").string() : "auto";
    std::transform (implementation.begin(), implementation.end(), implementation.begin(), [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });

    const std::size_t expected = static_cast<std::size_t> (n) + (hasBias ? 1u : 0u);
    if (weights.size() != expected)
        throw ModelError (weightsPath + ": expected " + std::to_string (expected) + " values, found " + std::to_string (weights.size()));

    // Longer responses get larger partitions to keep the segment count down. A forced "fft" with a
    // short response still ends up direct, through the constructor.
    const int autoPartition = n <= 2048 ? 256 : (n <= 8192 ? 512 : 1024);
    int partition = 0;
    if (implementation == "auto")
        partition = n <= 256 ? 0 : autoPartition;
    else if (implementation == "fft" || implementation == "partitioned_fft" || implementation == "partitioned-fft")
        partition = autoPartition;
    else if (implementation != "direct" && implementation != "legacy" && implementation != "old")
        config.at ("implementation").fail ("unknown implementation \"" + implementation + "\" (expected auto, direct or fft)");

    std::vector<float> h (weights.begin(), weights.begin() + n);
    return std::make_unique<Linear> (std::move (h), hasBias ? weights[static_cast<std::size_t> (n)] : 0.0f, in, out, partition);
}
} // namespace nam
