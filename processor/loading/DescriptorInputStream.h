#pragma once

#include <juce_core/juce_core.h>

/** A stream over a file descriptor that was opened and checked already
    (OrbekPlatform::openRegularFile), so no second open by name can meet a
    different file. Owns the descriptor. Any thread but the audio one. */
class DescriptorInputStream : public juce::InputStream
{
public:
    explicit DescriptorInputStream (int descriptor) noexcept;
    ~DescriptorInputStream() override;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    int fd;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (DescriptorInputStream)
};
