#include "nam/get_dsp.h"

#include "nam/JsonField.h"
#include "nam/ModelError.h"
#include "nam/ModelLoader.h"
#include "nam/ParseMemoryCheck.h"

#include <fstream>
#include <sstream>

namespace nam
{
std::unique_ptr<DSP> get_dsp (const std::filesystem::path& modelFile)
{
    std::error_code ec;
    if (! std::filesystem::is_regular_file (modelFile, ec))
        throw ModelError (modelFile.string() + ": no such model file");
    const auto bytes = std::filesystem::file_size (modelFile, ec);
    if (ec)
        throw ModelError (modelFile.string() + ": its size cannot be read");
    if (bytes > maxModelFileBytes)
        throw ModelFileTooLargeError (modelFile.string() + ": larger than " + std::to_string (maxModelFileBytes >> 20)
                                      + " MB, too large for a model file");
    std::ifstream in (modelFile, std::ios::binary);
    if (! in)
        throw ModelError (modelFile.string() + ": cannot be opened");
    std::string text (static_cast<std::size_t> (bytes), '\0');
    in.read (text.data(), static_cast<std::streamsize> (text.size()));
    if (static_cast<std::uintmax_t> (in.gcount()) != bytes)
        throw ModelError (modelFile.string() + ": could not be read whole");

    return get_dsp (text.data(), text.size());
}

std::unique_ptr<DSP> get_dsp (const char* data, std::size_t size, const LoadControl& control)
{
    const auto checkCancel = [&]
    {
        if (control.cancelled && control.cancelled())
            throw LoadCancelled();
    };
    if (size > maxModelFileBytes)
        throw ModelFileTooLargeError ("larger than " + std::to_string (maxModelFileBytes >> 20) + " MB, too large for a model file");
    const std::string text (data, size);
    checkCancel();
    checkParseMemory (text);
    nlohmann::json root;
    try
    {
        root = nlohmann::json::parse (text);
    }
    catch (const nlohmann::json::exception& e)
    {
        throw ModelError ("not a valid JSON file: " + std::string (e.what()));
    }
    checkCancel();
    auto model = buildModel (JsonField (root, ""), 0);
    checkCancel();
    return model;
}
} // namespace nam
