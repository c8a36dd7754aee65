#include "editor/ProductEditorFactory.h"

#include "editor/OrbekNAMAudioProcessorEditor.h"
#include "processor/OrbekNAMAudioProcessor.h"

namespace
{
juce::AudioProcessorEditor* makeProductEditor (OrbekNAMAudioProcessor& processor)
{
    auto* editor = new OrbekNAMAudioProcessorEditor (processor);
    editor->initialize();
    return editor;
}
} // namespace

void installProductEditor() noexcept
{
    OrbekNAMAudioProcessor::setEditorFactory (&makeProductEditor);
}

// The one plug-in factory of both deliverables. It lives here, above the
// processor, because the processor must not know its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installProductEditor();
    return new OrbekNAMAudioProcessor();
}
