#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace VandrelArt
{
/** A drawing surface several times larger than the image it makes: the drawing
    code works in the image's own pixel units, and the result is averaged down
    in blocks, which gives smooth edges without relying on the renderer's own
    anti-aliasing at small sizes. */
class ArtCanvas
{
public:
    ArtCanvas (int width, int height, int oversampling, bool opaque = false);

    /** A context already scaled, so one unit is one pixel of the final image. */
    juce::Graphics& graphics() { return *context; }

    /** The oversampled pixels, for effects that work on them directly. */
    juce::Image& raw() { return big; }
    int getOversampling() const { return factor; }

    /** Averages each factor x factor block into one pixel. */
    juce::Image downsampled() const;

    /** Makes everything already drawn inside the shape transparent (soft-edged),
        for the holes in a silhouette. The shape is in final pixel units. */
    void erase (const juce::Path& shape);

    /** Starts over from a copy of another canvas of the same size. */
    void copyFrom (const ArtCanvas& other);

private:
    int factor;
    juce::Image big;
    std::unique_ptr<juce::Graphics> context;

    void makeContext();
};

/** Averages blocks of factor x factor pixels (premultiplied, so edges keep their colour). */
juce::Image downsample (const juce::Image& source, int factor);

/** Copies pixels unchanged (no blending) into dest with source's top left at (x, y). */
void paste (juce::Image& dest, const juce::Image& source, int x, int y);

} // namespace VandrelArt
