/*
 * Switches the inherited CPU meter on at construction and leaves layout to the base.
 */
#include "editor/ToolBar.h"

#include "processor/OrbekNAMAudioProcessor.h"

ToolBar::ToolBar (OrbekNAMAudioProcessor& processor) : OrbekUI::BaseToolBar (processor)
{
    setCpuMeterVisible (true);
}

ToolBar::~ToolBar() = default;

void ToolBar::resized()
{
    OrbekUI::BaseToolBar::resized();
}
