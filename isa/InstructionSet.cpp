/*
 * Reads the CPU's extension bits and the register state the OS saves, then picks the widest set
 * for which both suffice. readCpuFeatures() gathers the facts, cpuFeatures() caches them, and
 * bestIsa() judges them; runs() and availableSets() rest on that one verdict. On processors other
 * than x86 every feature stays false, so only the baseline remains.
 */
#include "isa/InstructionSet.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace isa
{
namespace
{
// XCR0 bits: the SSE and AVX halves of the vector registers, then the AVX-512
// mask registers and both halves of the wider state.
constexpr std::uint64_t xmmAndYmmState = 0x2 | 0x4;
constexpr std::uint64_t zmmState = 0x20 | 0x40 | 0x80;

#if defined(__x86_64__) || defined(__i386__)
CpuFeatures readCpuFeatures() noexcept
{
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid (1, &a, &b, &c, &d) == 0)
        return f;
    f.fma = (c & bit_FMA) != 0;
    f.avx = (c & bit_AVX) != 0;
    f.osxsave = (c & bit_OSXSAVE) != 0;
    // XGETBV faults as an illegal instruction unless the OS has enabled XSAVE, so this bit is
    // tested first.
    if (f.osxsave)
    {
        // xgetbv, spelled as bytes so that this file needs no XSAVE flag.
        unsigned low = 0, high = 0;
        __asm__ (".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
        f.xcr0 = (static_cast<std::uint64_t> (high) << 32) | low;
    }
    if (__get_cpuid_count (7, 0, &a, &b, &c, &d) != 0)
    {
        f.avx2 = (b & bit_AVX2) != 0;
        f.avx512f = (b & bit_AVX512F) != 0;
        f.avx512dq = (b & bit_AVX512DQ) != 0;
        f.avx512bw = (b & bit_AVX512BW) != 0;
        f.avx512vl = (b & bit_AVX512VL) != 0;
    }
    return f;
}
#else
CpuFeatures readCpuFeatures() noexcept
{
    return {};
}
#endif
} // namespace

const char* nameOf (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::avx512: return "avx512";
        case InstructionSet::avx2: return "avx2";
        case InstructionSet::baseline: break;
    }
    return "baseline";
}

std::optional<InstructionSet> fromName (std::string_view name) noexcept
{
    for (auto set : allSets)
        if (name == nameOf (set))
            return set;
    return std::nullopt;
}

CpuFeatures cpuFeatures() noexcept
{
    // Filled on the first call; the language makes concurrent first calls wait for one
    // initialisation.
    static const CpuFeatures features = readCpuFeatures();
    return features;
}

InstructionSet bestIsa (const CpuFeatures& f) noexcept
{
    // An XCR0 of 0x7 covers the AVX state (0x6) but not the AVX-512 state (0xe0), so the choice
    // stops at avx2; 0xe7 covers both.
    const bool savesYmm = f.osxsave && (f.xcr0 & xmmAndYmmState) == xmmAndYmmState;
    const bool savesZmm = savesYmm && (f.xcr0 & zmmState) == zmmState;
    // -mavx2 and -mfma let the compiler use AVX anywhere in those files.
    const bool avx2 = savesYmm && f.avx && f.avx2 && f.fma;
    if (avx2 && savesZmm && f.avx512f && f.avx512vl && f.avx512dq && f.avx512bw)
        return InstructionSet::avx512;
    if (avx2)
        return InstructionSet::avx2;
    return InstructionSet::baseline;
}

InstructionSet bestIsa() noexcept
{
    return bestIsa (cpuFeatures());
}

bool runs (InstructionSet set) noexcept
{
    // Compares enum positions, so InstructionSet must stay ordered from narrowest to widest.
    return static_cast<int> (set) <= static_cast<int> (bestIsa());
}

std::vector<InstructionSet> availableSets()
{
    std::vector<InstructionSet> sets;
    for (auto set : allSets)
        if (runs (set))
            sets.push_back (set);
    return sets;
}
} // namespace isa
