/*
 * Runs a WaveNet over blocks of interleaved, padded frames. The constructor reads the weights in
 * order and works out which fast paths a layer may take; Reset sizes the buffers and must come
 * before process. In a block, the input or the condition model's output becomes the condition, and
 * the arrays run in turn, each passing on its layer output and head output. Layers feed one
 * another and add to one accumulator, which the head convolution reads. The result is scaled and,
 * where there is one, sent through the post head. Scratch buffers are shared, so their contents
 * last only until the next layer.
 */
#include "nam/WaveNet.h"

#include "nam/ModelError.h"
#include "nam/WeightReader.h"

#include <algorithm>
#include <cstring>

namespace nam
{
namespace
{
// Spreads the per-row slopes over the padded row count, since activation jobs run on padded
// widths. Slots without a slope stay 0, and slopes past the padded size are dropped.
AlignedBuffer slotSlopes (const Activation& a, int rows)
{
    AlignedBuffer s (static_cast<std::size_t> (padRows (rows)), 0.0f);
    for (std::size_t i = 0; i < a.rowSlopes.size() && i < s.size(); ++i)
        s[i] = a.rowSlopes[i];
    return s;
}

void addInto (float* acc, int accStride, const float* a, int aStride, int width, int frames)
{
    for (int t = 0; t < frames; ++t)
    {
        float* d = acc + t * accStride;
        const float* s = a + t * aStride;
        for (int i = 0; i < width; ++i)
            d[i] += s[i];
    }
}
} // namespace

WaveNet::WaveNet (const WaveNetConfig& net, const std::vector<float>& weights, std::unique_ptr<DSP> condition)
    : DSP (net.inChannels, net.outChannels()), kernels (activeKernels()), conditionDsp (std::move (condition))
{
    // The weights are one flat run without names, so the order of the reads from here to the scale
    // is the file format: moving one gives every later tensor the wrong numbers.
    WeightReader reader (weights);
    inputPad = padRows (net.inChannels);
    // One condition buffer serves all arrays, and the first array's conditionSize sets its width;
    // the others must have the same.
    conditionRows = net.arrays[0].conditionSize;
    conditionPad = padRows (conditionRows);
    outputRows = net.outChannels();
    finalPad = padRows (outputRows);
    filmStrideMax = tmpStrideMax = std::max (8, conditionPad);

    for (const LayerArrayConfig& s : net.arrays)
    {
        Array a;
        a.channelPad = padRows (s.channels);
        a.bottleneckPad = padRows (s.bottleneck);
        a.headInputPad = padRows (s.headInputs());
        a.headPad = padRows (s.headSize);
        a.rechannel.read (reader, s.inputSize, s.channels, 1, 1, 1, false, RowLayout::plain (s.channels));
        for (const WaveNetLayerConfig& ls : s.layers)
        {
            Layer l;
            l.gating = ls.gating;
            l.activation = ls.activation;
            l.secondary = ls.secondary;
            l.activationSlopes = slotSlopes (ls.activation, s.bottleneck);
            l.secondarySlopes = slotSlopes (ls.secondary, s.bottleneck);
            const int bg = s.gatedRows (ls);
            // Gated and blended layers carry two halves per frame. The split layout starts the
            // second at bottleneckPad, where runLayer looks for it; if 3 rows were padded to 8,
            // the halves would start at slots 0 and 8.
            const RowLayout zLayout = ls.gating == Gating::none ? RowLayout::plain (bg) : RowLayout::split (s.bottleneck);
            l.conv.read (reader, s.channels, bg, ls.kernel, ls.dilation, s.groupsInput, true, zLayout);
            l.mixin.read (reader, s.conditionSize, bg, 1, 1, s.groupsMixin, false, zLayout);
            l.hasLayer1x1 = s.layer1x1;
            if (s.layer1x1)
                l.layer1x1.read (reader, s.bottleneck, s.channels, 1, 1, s.layer1x1Groups, true, RowLayout::plain (s.channels));
            l.hasHead1x1 = s.head1x1;
            if (s.head1x1)
                l.head1x1.read (reader, s.bottleneck, s.head1x1Out, 1, 1, s.head1x1Groups, true, RowLayout::plain (s.head1x1Out));
            for (int site = 0; site < filmSiteCount; ++site)
            {
                const FilmConfig& f = s.films[static_cast<std::size_t> (site)];
                if (! f.active)
                    continue;
                const int rows = s.filmRows (static_cast<FilmSite> (site), ls);
                // These three sites work on z or on something added to z, so their factors must
                // follow its layout, including the gap between halves.
                const bool onZ = site == convPostFilm || site == mixinPostFilm || site == activationPreFilm;
                const RowLayout target = onZ ? zLayout : RowLayout::plain (rows);
                auto film = std::make_unique<Film>();
                film->shift = f.shift;
                film->targetStride = target.stride;
                // With shift, the convolution gives a factor and an offset for each row, hence
                // twice the rows; applyFilm finds the offsets targetStride slots after the
                // factors.
                film->conv.read (reader, s.conditionSize, (f.shift ? 2 : 1) * rows, 1, 1, f.groups, true, RowLayout::film (target, f.shift));
                filmStrideMax = std::max (filmStrideMax, film->conv.outputStride());
                l.films[static_cast<std::size_t> (site)] = std::move (film);
            }
            // Convolution and mixin can share one kernel call only if no film acts on either
            // result or on the mixin's input. A convPreFilm only changes the convolution's source,
            // so it may stay.
            l.fused = ! (l.films[convPostFilm] || l.films[mixinPreFilm] || l.films[mixinPostFilm]);
            bool anyFilm = false;
            for (const auto& f : l.films)
                anyFilm = anyFilm || f != nullptr;
            const ActivationKind kind = ls.activation.kind;
            // Doing the layer in one kernel call needs a plain activation that feeds the head
            // directly. LayerJob has a single stride for x, out and the accumulator, so the
            // paddings must match.
            l.wholeLayer = ls.gating == Gating::none && ! anyFilm && s.layer1x1 && ! s.head1x1 && a.bottleneckPad == a.channelPad
                           && (kind == ActivationKind::tanh || kind == ActivationKind::relu || kind == ActivationKind::leakyRelu);
            // One term for each kernel tap and one for the mixin, so kernel 3 needs 4; sized here
            // so that runLayer need not allocate.
            l.terms.resize (static_cast<std::size_t> (ls.kernel) + 1);
            zStrideMax = std::max (zStrideMax, zLayout.stride);
            aStrideMax = std::max (aStrideMax, a.bottleneckPad);
            tmpStrideMax = std::max ({ tmpStrideMax, a.channelPad, a.headInputPad, zLayout.stride });
            a.layers.push_back (std::move (l));
        }
        a.head.read (reader, s.headInputs(), s.headSize, s.headKernel, s.headDilation, 1, s.headBias, RowLayout::plain (s.headSize));
        arrays.push_back (std::move (a));
    }

    if (net.hasPostHead)
    {
        hasPostHead = true;
        const PostHeadConfig& h = net.postHead;
        postActivation = h.activation;
        postSlopes = slotSlopes (h.activation, std::max (h.channels, net.arrays.back().headSize));
        for (std::size_t i = 0; i < h.kernels.size(); ++i)
        {
            // Two kernels go from headSize to channels, then from channels to outChannels; a
            // single kernel goes from headSize straight to outChannels.
            const int cin = i == 0 ? net.arrays.back().headSize : h.channels;
            const int cout = i + 1 == h.kernels.size() ? h.outChannels : h.channels;
            DenseConv c;
            c.read (reader, cin, cout, h.kernels[i], 1, 1, true, RowLayout::plain (cout));
            postConvs.push_back (std::move (c));
        }
        postInputs.resize (postConvs.size());
    }
    // The scale is the last weight. Anything left after it means that the shapes read above and
    // the weight count disagree.
    scale = reader.next();
    if (reader.remaining() != 0)
        throw std::logic_error ("WaveNet: weights left over after building");

    const long long rf = net.receptiveField();
    // The network can settle only after the condition model has. With a receptive field of 4093
    // and a condition model needing 1000, the count is 4092 + 1000 = 5092; without one it is 4093.
    // The cap keeps it within int.
    const long long lead = conditionDsp ? conditionDsp->GetPrewarmSamples() : 1;
    prewarmSamples = static_cast<int> (std::min<long long> (rf - 1 + lead, 1 << 30));
    if (conditionDsp)
        conditionDsp->SetPrewarmOnReset (false);
}

void WaveNet::Reset (double newSampleRate, int newMaxBlockSize)
{
    noteReset (newSampleRate, newMaxBlockSize);
    const int n = maxBlockSize;
    // Zero-filled because the padding slots of the input frames are not written later, while the
    // kernels work on whole padded frames.
    auto sized = [n] (AlignedBuffer& b, int stride) { b.assign (static_cast<std::size_t> (n) * static_cast<std::size_t> (stride), 0.0f); };
    for (Array& a : arrays)
    {
        for (Layer& l : a.layers)
        {
            l.input.setup (a.channelPad, l.conv.lookback(), n);
            if (l.films[convPreFilm])
                l.convInput.setup (a.channelPad, l.conv.lookback(), n);
        }
        a.accumulator.setup (a.headInputPad, a.head.lookback(), n);
        sized (a.output, a.channelPad);
        sized (a.headOutput, a.headPad);
    }
    for (std::size_t i = 0; i < postConvs.size(); ++i)
        postInputs[i].setup (padRows (postConvs[i].inputs()), postConvs[i].lookback(), n);
    sized (inputFrames, inputPad);
    sized (conditionFrames, conditionPad);
    sized (zBuffer, zStrideMax);
    sized (aBuffer, aStrideMax);
    sized (tmpBuffer, tmpStrideMax);
    sized (filmBuffer, filmStrideMax);
    sized (conditionTmp, conditionPad);
    sized (finalFrames, finalPad);
    if (conditionDsp)
    {
        conditionDsp->Reset (newSampleRate, n);
        conditionChannels.assign (static_cast<std::size_t> (conditionDsp->NumOutputChannels()), AlignedBuffer (static_cast<std::size_t> (n), 0.0f));
        // The assign above may have moved the channel buffers, so the pointers are taken afresh.
        conditionPointers.clear();
        for (auto& c : conditionChannels)
            conditionPointers.push_back (c.data());
    }
    finishReset();
    for (Array& a : arrays)
    {
        for (Layer& l : a.layers)
        {
            l.input.rewind();
            l.convInput.rewind();
        }
        a.accumulator.rewind();
    }
    for (auto& h : postInputs)
        h.rewind();
    listMemory();
}

// An object's size leaves out the heap blocks it owns, so vectors, buffers, films and histories
// are noted apart from their holder. Reset calls this last, because its setups and assigns change
// the addresses.
void WaveNet::listMemory()
{
    const auto noteConv = [this] (const DenseConv& c) {
        for (const MemoryRegion& r : c.memory())
            noteMemory (r);
    };
    noteMemory (this, sizeof (*this), false);
    noteBuffer (arrays, false);
    for (const Array& a : arrays)
    {
        noteConv (a.rechannel);
        noteBuffer (a.layers, false);
        for (const Layer& l : a.layers)
        {
            noteConv (l.conv);
            noteConv (l.mixin);
            if (l.hasLayer1x1)
                noteConv (l.layer1x1);
            if (l.hasHead1x1)
                noteConv (l.head1x1);
            for (const auto& f : l.films)
                if (f != nullptr)
                {
                    noteMemory (f.get(), sizeof (Film), false);
                    noteConv (f->conv);
                }
            noteBuffer (l.activationSlopes, false);
            noteBuffer (l.secondarySlopes, false);
            noteBuffer (l.terms, true);
            noteMemory (l.input.memory());
            if (l.films[convPreFilm])
                noteMemory (l.convInput.memory());
        }
        noteConv (a.head);
        noteMemory (a.accumulator.memory());
        noteBuffer (a.output, true);
        noteBuffer (a.headOutput, true);
    }
    for (const DenseConv& c : postConvs)
        noteConv (c);
    noteBuffer (postConvs, false);
    noteBuffer (postInputs, false);
    for (const History& h : postInputs)
        noteMemory (h.memory());
    noteBuffer (postSlopes, false);
    for (const AlignedBuffer* b : { &inputFrames, &conditionFrames, &zBuffer, &aBuffer, &tmpBuffer, &filmBuffer, &conditionTmp, &finalFrames })
        noteBuffer (*b, true);
    if (conditionDsp)
    {
        for (const MemoryRegion& r : conditionDsp->GetMemoryRegions())
            noteMemory (r);
        for (const AlignedBuffer& c : conditionChannels)
            noteBuffer (c, true);
        noteBuffer (conditionPointers, false);
    }
}

void WaveNet::ClearHistory()
{
    // Past frames live in the histories and accumulators; the scratch buffers are rewritten in
    // each block before they are read, so they need no clearing.
    for (Array& a : arrays)
    {
        for (Layer& l : a.layers)
        {
            l.input.clear();
            if (l.films[convPreFilm])
                l.convInput.clear();
        }
        a.accumulator.clear();
    }
    for (auto& h : postInputs)
        h.clear();
    if (conditionDsp)
        conditionDsp->ClearHistory();
}

void WaveNet::process (float** input, float** output, int numFrames)
{
    // Reset sized the buffers for maxBlockSize frames, so processBlock must not be given more at
    // once.
    inChunks (input, output, numFrames, [this] (float** in, float** out, int n) { processBlock (in, out, n); });
}

void WaveNet::processBlock (float** input, float** output, int numFrames)
{
    const int inputs = NumInputChannels();
    // Channel c of frame t lands at t * inputPad + c. The input is read in full before any output
    // is written, so the two may be the same buffers.
    for (int t = 0; t < numFrames; ++t)
        for (int c = 0; c < inputs; ++c)
            inputFrames[static_cast<std::size_t> (t * inputPad + c)] = input[c][t];

    // Without a condition model the input is its own condition. That copy takes conditionPad
    // floats from frames inputPad apart, so the condition may not be wider than the input.
    if (conditionDsp)
    {
        conditionDsp->process (input, conditionPointers.data(), numFrames);
        for (int t = 0; t < numFrames; ++t)
            for (int c = 0; c < conditionRows; ++c)
                conditionFrames[static_cast<std::size_t> (t * conditionPad + c)] = conditionPointers[static_cast<std::size_t> (c)][t];
    }
    else
        for (int t = 0; t < numFrames; ++t)
            std::memcpy (conditionFrames.data() + t * conditionPad, inputFrames.data() + t * inputPad, static_cast<std::size_t> (conditionPad) * sizeof (float));

    const float* x = inputFrames.data();
    int xStride = inputPad;
    // Null makes the first array start its head sum from zero; later ones start from the previous
    // array's head output.
    const float* headInit = nullptr;
    for (Array& a : arrays)
    {
        runArray (a, x, xStride, headInit, numFrames);
        x = a.output.data();
        xStride = a.channelPad;
        headInit = a.headOutput.data();
    }

    const Array& last = arrays.back();
    if (! hasPostHead)
    {
        for (int c = 0; c < outputRows; ++c)
            for (int t = 0; t < numFrames; ++t)
                output[c][t] = scale * last.headOutput[static_cast<std::size_t> (t * last.headPad + c)];
        return;
    }

    // The scale goes in before the post head, whose activations and biases would make scaling
    // afterwards come out different. Needs at least one post convolution.
    History& first = postInputs[0];
    first.prepare (numFrames);
    float* u = first.current();
    for (int t = 0; t < numFrames; ++t)
        for (int i = 0; i < last.headPad; ++i)
            u[t * last.headPad + i] = scale * last.headOutput[static_cast<std::size_t> (t * last.headPad + i)];
    // Activated in place before the convolution, so the history holds activated frames and looking
    // back needs no second pass.
    kernels.activate (postActivation.job (postSlopes.data(), u, first.frameStride(), u, first.frameStride(), first.frameStride(), numFrames));
    for (std::size_t i = 0; i < postConvs.size(); ++i)
    {
        const bool isLast = i + 1 == postConvs.size();
        float* dst = finalFrames.data();
        if (! isLast)
        {
            // Each convolution writes straight into the next one's history, which must be prepared
            // first; the last writes to finalFrames and gets no activation after it.
            postInputs[i + 1].prepare (numFrames);
            dst = postInputs[i + 1].current();
        }
        postConvs[i].run (kernels.head, postInputs[i].current(), postInputs[i].frameStride(), nullptr, 0, dst, numFrames);
        postInputs[i].advance (numFrames);
        if (! isLast)
        {
            const int stride = postInputs[i + 1].frameStride();
            kernels.activate (postActivation.job (postSlopes.data(), dst, stride, dst, stride, stride, numFrames));
        }
    }
    for (int c = 0; c < outputRows; ++c)
        for (int t = 0; t < numFrames; ++t)
            output[c][t] = finalFrames[static_cast<std::size_t> (t * finalPad + c)];
}

void WaveNet::runArray (Array& a, const float* x, int xStride, const float* headInit, int numFrames)
{
    // All histories are prepared before a layer runs, because each layer writes its output into
    // the input history of the next.
    for (Layer& l : a.layers)
    {
        l.input.prepare (numFrames);
        if (l.films[convPreFilm])
            l.convInput.prepare (numFrames);
    }
    a.accumulator.prepare (numFrames);

    a.rechannel.run (kernels, x, xStride, nullptr, 0, a.layers[0].input.current(), numFrames);
    float* acc = a.accumulator.current();
    const std::size_t accFloats = static_cast<std::size_t> (numFrames) * static_cast<std::size_t> (a.headInputPad);
    // The copy reads the previous array's frames at this array's stride, so that array's headPad
    // must equal headInputPad here.
    if (headInit != nullptr)
        std::memcpy (acc, headInit, accFloats * sizeof (float));
    else
        std::memset (acc, 0, accFloats * sizeof (float));

    for (std::size_t i = 0; i < a.layers.size(); ++i)
    {
        Layer& l = a.layers[i];
        float* out = i + 1 < a.layers.size() ? a.layers[i + 1].input.current() : a.output.data();
        runLayer (a, l, l.input.current(), out, acc, numFrames);
        // Advanced only after runLayer, which still works on this block through x and current.
        l.input.advance (numFrames);
        if (l.films[convPreFilm])
            l.convInput.advance (numFrames);
    }
    // Runs after the last layer, when the block's sum is complete. The sums are kept in a history
    // because the head convolution may look back on them.
    a.head.run (kernels.head, acc, a.headInputPad, nullptr, 0, a.headOutput.data(), numFrames);
    a.accumulator.advance (numFrames);
}

void WaveNet::applyFilm (const Film& film, const float* in, int inStride, float* out, int outStride, int numFrames)
{
    film.conv.run (kernels, conditionFrames.data(), conditionPad, nullptr, 0, filmBuffer.data(), numFrames);
    const int width = film.targetStride;
    const int fs = film.conv.outputStride();
    for (int t = 0; t < numFrames; ++t)
    {
        const float* s = filmBuffer.data() + t * fs;
        const float* src = in + t * inStride;
        float* dst = out + t * outStride;
        if (film.shift)
            for (int i = 0; i < width; ++i)
                dst[i] = src[i] * s[i] + s[width + i];
        else
            for (int i = 0; i < width; ++i)
                dst[i] = src[i] * s[i];
    }
}

void WaveNet::runLayer (Array& a, Layer& l, float* x, float* out, float* acc, int numFrames)
{
    const int cp = a.channelPad;
    const int bp = a.bottleneckPad;
    auto film = [&l] (FilmSite site) { return l.films[static_cast<std::size_t> (site)].get(); };

    const float* convSource = x;
    if (film (convPreFilm) != nullptr)
    {
        // The modulated frames get a history of their own: the convolution must look back on past
        // frames as they were modulated at the time, while x stays plain for the residual sum.
        applyFilm (*film (convPreFilm), x, cp, l.convInput.current(), cp, numFrames);
        convSource = l.convInput.current();
    }

    if (l.wholeLayer)
    {
        const int n = l.conv.addTerms (l.terms.data(), x, cp);
        l.mixin.addTerms (l.terms.data() + n, conditionFrames.data(), conditionPad);
        const LayerJob job { l.terms.data(), n + 1, l.conv.bias(), l.activation.kind, l.activation.p0, l.layer1x1.weightData(),
                             l.layer1x1.bias(), l.layer1x1.inputs(), x, out, acc, cp, numFrames };
        // A kernel may turn the job down by returning false, and the steps below then do the
        // layer. It must not have added to acc by then, or the layer would count twice.
        if (kernels.layer (job))
            return;
    }

    float* z = zBuffer.data();
    const int zs = l.conv.outputStride();
    if (l.fused)
    {
        const int n = l.conv.addTerms (l.terms.data(), convSource, cp);
        l.mixin.addTerms (l.terms.data() + n, conditionFrames.data(), conditionPad);
        kernels.conv (ConvJob { l.terms.data(), n + 1, l.conv.bias(), nullptr, 0, z, zs, zs, numFrames });
    }
    else
    {
        l.conv.run (kernels, convSource, cp, nullptr, 0, z, numFrames);
        if (film (convPostFilm) != nullptr)
            applyFilm (*film (convPostFilm), z, zs, z, zs, numFrames);
        const float* cond = conditionFrames.data();
        if (film (mixinPreFilm) != nullptr)
        {
            // Goes to a buffer of its own, because later films and layers still need the plain
            // conditionFrames.
            applyFilm (*film (mixinPreFilm), cond, conditionPad, conditionTmp.data(), conditionPad, numFrames);
            cond = conditionTmp.data();
        }
        if (film (mixinPostFilm) != nullptr)
        {
            // The film may change only the mixin's share, so that is worked out apart and added to
            // z afterwards.
            l.mixin.run (kernels, cond, conditionPad, nullptr, 0, tmpBuffer.data(), numFrames);
            applyFilm (*film (mixinPostFilm), tmpBuffer.data(), zs, tmpBuffer.data(), zs, numFrames);
            addInto (z, zs, tmpBuffer.data(), zs, zs, numFrames);
        }
        else
            l.mixin.run (kernels, cond, conditionPad, z, zs, z, numFrames);
    }
    if (film (activationPreFilm) != nullptr)
        applyFilm (*film (activationPreFilm), z, zs, z, zs, numFrames);

    float* act = z;
    int as = zs;
    bool headDone = false;
    switch (l.gating)
    {
        case Gating::none:
        {
            ActivationJob job = l.activation.job (l.activationSlopes.data(), z, zs, z, zs, bp, numFrames);
            // A head1x1 or a film after the activation changes what the head gets, so then the sum
            // must wait until the end.
            if (! l.hasHead1x1 && film (activationPostFilm) == nullptr)
            {
                // The head takes the activation as it is: sum it on the way out.
                job.sum = acc;
                job.sumStride = a.headInputPad;
                headDone = true;
            }
            kernels.activate (job);
            break;
        }
        case Gating::gated:
            kernels.activate (l.activation.job (l.activationSlopes.data(), z, zs, z, zs, bp, numFrames));
            kernels.activate (l.secondary.job (l.secondarySlopes.data(), z + bp, zs, z + bp, zs, bp, numFrames));
            act = aBuffer.data();
            as = bp;
            for (int t = 0; t < numFrames; ++t)
                for (int i = 0; i < bp; ++i)
                    act[t * bp + i] = z[t * zs + i] * z[t * zs + bp + i];
            break;
        case Gating::blended:
            // Only the mixing half is activated in place. The main half goes to aBuffer, because
            // the blend still needs its raw values from z.
            kernels.activate (l.secondary.job (l.secondarySlopes.data(), z + bp, zs, z + bp, zs, bp, numFrames));
            act = aBuffer.data();
            as = bp;
            kernels.activate (l.activation.job (l.activationSlopes.data(), z, zs, act, bp, bp, numFrames));
            for (int t = 0; t < numFrames; ++t)
                for (int i = 0; i < bp; ++i)
                {
                    const float alpha = z[t * zs + bp + i];
                    const float raw = z[t * zs + i];
                    // With alpha 0.25, activated 0.8 and raw 2.0, this gives 0.2 + 1.5 = 1.7.
                    act[t * bp + i] = alpha * act[t * bp + i] + (1.0f - alpha) * raw;
                }
            break;
    }
    if (film (activationPostFilm) != nullptr)
        applyFilm (*film (activationPostFilm), act, as, act, as, numFrames);

    if (l.hasLayer1x1)
    {
        if (l.gating == Gating::blended && film (layer1x1PostFilm) != nullptr)
        {
            // The residual x is added after the film, which must change the 1x1 result alone.
            l.layer1x1.run (kernels, act, as, nullptr, 0, tmpBuffer.data(), numFrames);
            applyFilm (*film (layer1x1PostFilm), tmpBuffer.data(), cp, tmpBuffer.data(), cp, numFrames);
            for (int t = 0; t < numFrames; ++t)
                for (int i = 0; i < cp; ++i)
                    out[t * cp + i] = x[t * cp + i] + tmpBuffer[static_cast<std::size_t> (t * cp + i)];
        }
        else
            l.layer1x1.run (kernels, act, as, x, cp, out, numFrames);
    }
    else
        std::memcpy (out, x, static_cast<std::size_t> (numFrames) * static_cast<std::size_t> (cp) * sizeof (float));

    const int hp = a.headInputPad;
    if (l.hasHead1x1)
    {
        if (film (head1x1PostFilm) != nullptr)
        {
            // Kept out of acc until the film is done, since acc already holds the sums of earlier
            // layers.
            l.head1x1.run (kernels, act, as, nullptr, 0, tmpBuffer.data(), numFrames);
            applyFilm (*film (head1x1PostFilm), tmpBuffer.data(), hp, tmpBuffer.data(), hp, numFrames);
            addInto (acc, hp, tmpBuffer.data(), hp, hp, numFrames);
        }
        else
            l.head1x1.run (kernels, act, as, acc, hp, acc, numFrames);
    }
    else if (! headDone)
        addInto (acc, hp, act, as, hp, numFrames);
}
} // namespace nam
