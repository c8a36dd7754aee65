#pragma once

#include "ui/BaseToolBar.h"

class OrbekNAMAudioProcessor;

/** The product's tool bar: the base tool bar with its CPU meter shown.
    Message thread only. */
class ToolBar : public OrbekUI::BaseToolBar
{
public:
    explicit ToolBar (OrbekNAMAudioProcessor& processor);
    ~ToolBar() override;

    void resized() override;
};
