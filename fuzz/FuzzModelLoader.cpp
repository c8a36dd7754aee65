// Any bytes as a .nam file: the loader refuses them with an exception, or the
// model it builds resets, plays, forgets its past and plays again.

#include "fuzz/FuzzSupport.h"
#include "nam/get_dsp.h"

#include <cstdint>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto file = vandrel::fuzz::privateFolder() / "model.nam";
    {
        std::ofstream out (file, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data), static_cast<std::streamsize> (size));
    }

    try
    {
        auto model = nam::get_dsp (file);
        model->Reset (48000.0, 64);
        const auto ins = static_cast<std::size_t> (model->NumInputChannels());
        const auto outs = static_cast<std::size_t> (model->NumOutputChannels());
        std::vector<std::vector<float>> in (ins, std::vector<float> (64, 0.25f)), out (outs, std::vector<float> (64));
        std::vector<float*> inPtr, outPtr;
        for (auto& c : in)
            inPtr.push_back (c.data());
        for (auto& c : out)
            outPtr.push_back (c.data());
        model->process (inPtr.data(), outPtr.data(), 64);
        model->ClearHistory();
        model->process (inPtr.data(), outPtr.data(), 37);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
