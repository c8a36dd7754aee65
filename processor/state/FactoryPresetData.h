#pragma once

/** One factory preset a product ships: a name and a parameter tree in the
    framework's binary tree format. */
struct FactoryPresetData
{
    const char* name = nullptr;
    const void* data = nullptr;
    int size = 0;
};
