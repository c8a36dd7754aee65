/*
 * Draws at a multiple of the wanted size and averages each block of pixels into one, which gives
 * smooth edges. Callers draw through the canvas's graphics context in unscaled units; its
 * transform maps them to the big image. Copying and erasing work on that image's bytes directly,
 * and downsampled returns the final picture. The images made here are software images, so their
 * pixels are plain memory.
 */
#include "ArtCanvas.h"

#include <cstring>

namespace VandrelArt
{
ArtCanvas::ArtCanvas (int w, int h, int oversampling, bool opaque)
    : factor (oversampling),
      big (opaque ? juce::Image::RGB : juce::Image::ARGB, w * oversampling, h * oversampling, true,
           juce::SoftwareImageType())
{
    makeContext();
}

void ArtCanvas::makeContext()
{
    context = std::make_unique<juce::Graphics> (big);
    context->addTransform (juce::AffineTransform::scale ((float) factor));
    context->setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

void ArtCanvas::copyFrom (const ArtCanvas& other)
{
    jassert (other.big.getBounds() == big.getBounds() && other.big.getFormat() == big.getFormat());
    // The context is dropped before the pixels are written and made anew afterwards, so colours,
    // clips or transforms set on the old one are gone.
    context.reset();
    const juce::Image::BitmapData from (other.big, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (big, juce::Image::BitmapData::writeOnly);
    // Each row is copied through its own pointer, since line strides may include padding.
    for (int y = 0; y < big.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (big.getWidth() * from.pixelStride));
    makeContext();
}

void ArtCanvas::erase (const juce::Path& shape)
{
    juce::Image mask (juce::Image::SingleChannel, big.getWidth(), big.getHeight(), true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing before the mask is read.
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillPath (shape, juce::AffineTransform::scale ((float) factor));
    }
    const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData d (big, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < big.getHeight(); ++y)
        for (int x = 0; x < big.getWidth(); ++x)
        {
            // Mask 255 clears the pixel, 0 leaves it. ARGB bytes are premultiplied, so scaling all
            // of them fades colour and alpha together; in an RGB image the shape turns black. With
            // value 200 and mask 128, keep is 127 and the result is 100.
            const int keep = 255 - *m.getPixelPointer (x, y);
            if (keep == 255)
                continue;
            juce::uint8* p = d.getPixelPointer (x, y);
            for (int c = 0; c < d.pixelStride; ++c)
                p[c] = (juce::uint8) ((p[c] * keep + 127) / 255);
        }
}

juce::Image ArtCanvas::downsampled() const
{
    return downsample (big, factor);
}

juce::Image downsample (const juce::Image& source, int factor)
{
    // A remainder that does not fill a whole block is dropped at the right and bottom.
    const int w = source.getWidth() / factor;
    const int h = source.getHeight() / factor;
    const bool hasAlpha = source.hasAlphaChannel();
    juce::Image result (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (result, juce::Image::BitmapData::writeOnly);
    const int count = factor * factor;

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            int sum[4] = { 0, 0, 0, 0 };
            for (int sy = 0; sy < factor; ++sy)
            {
                const juce::uint8* p = from.getPixelPointer (x * factor, y * factor + sy);
                for (int sx = 0; sx < factor; ++sx, p += from.pixelStride)
                    for (int c = 0; c < from.pixelStride; ++c)
                        sum[c] += p[c];
            }
            juce::uint8* q = to.getPixelPointer (x, y);
            // Rounded, so a flat area comes out exactly as it was drawn.
            for (int c = 0; c < to.pixelStride; ++c)
                q[c] = (juce::uint8) ((sum[c] + count / 2) / count);
        }
    }
    return result;
}

void paste (juce::Image& dest, const juce::Image& source, int x, int y)
{
    jassert (dest.getFormat() == source.getFormat());
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    // Replaces pixels without blending; the source rectangle at x, y must fit inside dest, as
    // nothing here clips it.
    juce::Image::BitmapData to (dest, x, y, source.getWidth(), source.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < source.getHeight(); ++row)
        std::memcpy (to.getLinePointer (row), from.getLinePointer (row), (size_t) (source.getWidth() * from.pixelStride));
}

} // namespace VandrelArt
