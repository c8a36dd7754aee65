#pragma once

/** What a model or impulse response is prepared for: the processor's rate,
    its largest block and its output channels. */
struct PlaybackSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numChannels = 2;
};
