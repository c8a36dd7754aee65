#include "tests/processor/Vst3TestHost.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

using namespace vandrel::test;

namespace
{
juce::File builtModule()
{
    return builtVst3Bundle().getChildFile ("Contents/x86_64-linux/Vandrel.so");
}

bool isMapped (const juce::File& library)
{
    std::ifstream maps ("/proc/self/maps");
    const auto path = library.getFullPathName().toStdString();
    for (std::string line; std::getline (maps, line);)
        if (line.find (path) != std::string::npos)
            return true;
    return false;
}
} // namespace

// A host that closes a plug-in and opens it again must get a fresh copy: a
// library the loader keeps mapped holds its old statics and never frees them.
// This is the only test of its executable, so no other load of the module is
// alive in the process.
TEST (Vst3Unload, TheModuleLeavesTheProcessWhenClosed)
{
    const auto library = builtModule();
    ASSERT_TRUE (library.existsAsFile()) << library.getFullPathName();
    ASSERT_FALSE (isMapped (library));

    for (int round = 0; round < 2; ++round)
    {
        void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        using Entry = bool (*) (void*);
        using Exit = bool (*)();
        using Factory = Steinberg::IPluginFactory* (*) ();
        const auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        const auto exit = reinterpret_cast<Exit> (dlsym (handle, "ModuleExit"));
        const auto factory = reinterpret_cast<Factory> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (entry, nullptr);
        ASSERT_NE (exit, nullptr);
        ASSERT_NE (factory, nullptr);
        // The processor's own factory function is no entry point.
        EXPECT_EQ (dlsym (handle, "createPluginFilter"), nullptr);

        ASSERT_TRUE (entry (handle));
        auto* pluginFactory = factory();
        ASSERT_NE (pluginFactory, nullptr);
        EXPECT_GE (pluginFactory->countClasses(), 2);
        pluginFactory->release();
        EXPECT_TRUE (exit());

        EXPECT_EQ (dlclose (handle), 0);
        EXPECT_FALSE (isMapped (library)) << "round " << round << ": still mapped after dlclose";
    }
}
