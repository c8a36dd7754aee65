#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

/** The instruction sets the hot loops of the model runtime and the signal
    blocks are built for, and which of them this CPU runs. Plain C++: the model
    runtime builds without JUCE. Files compiled for a wider set include this
    header, so it declares and defines nothing they could share (no inline
    functions). */
namespace isa
{
enum class InstructionSet
{
    baseline, // x86-64-v2 (SSE4.2): the build's own level, runs everywhere
    avx2,     // AVX2 and FMA
    avx512    // AVX-512 F, VL, DQ and BW, with AVX2 and FMA
};

/** Every set, narrowest first. */
constexpr InstructionSet allSets[] = { InstructionSet::baseline, InstructionSet::avx2, InstructionSet::avx512 };

/** "baseline", "avx2" or "avx512". */
const char* nameOf (InstructionSet set) noexcept;
/** The set a name from nameOf() stands for; nothing for any other text. */
std::optional<InstructionSet> fromName (std::string_view name) noexcept;

/** What the CPU and the operating system report, as far as the choice of a
    set depends on it: the CPUID bits and the register state the OS saves. */
struct CpuFeatures
{
    bool avx = false;
    bool fma = false;
    bool avx2 = false;
    bool avx512f = false;
    bool avx512vl = false;
    bool avx512dq = false;
    bool avx512bw = false;
    /** The OS enabled XSAVE; without it XCR0 can't be read and no wide register is saved. */
    bool osxsave = false;
    /** The register state the OS saves across a context switch (XCR0). */
    std::uint64_t xcr0 = 0;
};

/** The features of the CPU this runs on. Any thread. */
CpuFeatures cpuFeatures() noexcept;

/** The widest set whose every requirement `features` meet: each set needs all
    the extensions its files are compiled with (cmake/VandrelIsaObjects.cmake) and an
    OS that saves the registers they use. */
InstructionSet bestIsa (const CpuFeatures& features) noexcept;

/** The widest set this CPU runs. Any thread; never allocates. */
InstructionSet bestIsa() noexcept;

/** Whether this CPU runs `set`. Any thread; never allocates. */
bool runs (InstructionSet set) noexcept;

/** The sets this CPU runs, narrowest first. Allocates. */
std::vector<InstructionSet> availableSets();
} // namespace isa
