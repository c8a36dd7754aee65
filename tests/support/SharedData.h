#pragma once

#include <filesystem>
#include <string>

namespace vandrel::test
{
/** The shared test data (real models, reference renders, cabinet IRs) lies
    beside the project, never inside it. Empty when it is absent. */
inline std::filesystem::path sharedDataDir()
{
    const auto dir = std::filesystem::path (VANDREL_SOURCE_DIR).parent_path() / "shared";
    std::error_code ec;
    return std::filesystem::is_directory (dir, ec) ? dir : std::filesystem::path();
}

/** A file below the shared data folder, or empty when it is absent. */
inline std::filesystem::path sharedDataFile (const std::string& relative)
{
    const auto dir = sharedDataDir();
    if (dir.empty())
        return {};
    const auto file = dir / relative;
    std::error_code ec;
    return std::filesystem::is_regular_file (file, ec) ? file : std::filesystem::path();
}
} // namespace vandrel::test

/** Skips the current test, with the reason, when a shared data file is absent. */
#define VANDREL_REQUIRE_SHARED_FILE(var, relative)                                              \
    const auto var = ::vandrel::test::sharedDataFile (relative);                               \
    if (var.empty())                                                                            \
        GTEST_SKIP() << "shared test data '" << (relative) << "' not found beside the project " \
                     << "(expected at ../shared from the project root)";
