#pragma once

/** Makes every OrbekNAMAudioProcessor of this process build the product
    editor when asked for one. The plug-in factory calls it; so does any tool
    or test that wants the editor of a processor it made itself. Idempotent. */
void installProductEditor() noexcept;
