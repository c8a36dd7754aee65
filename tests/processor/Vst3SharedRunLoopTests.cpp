// Two editors of the built Vandrel.vst3 in a host that gives all plug-in
// views one run loop: closing one must leave the other serviced. This is the
// only test of its executable, so no other load of the module shares its
// statics.

#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/Vst3RunLoopHost.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace vandrel::test;

class Vst3SharedRunLoop : public FreshUserFolders
{
};

/** A host window on the desktop to embed an editor in. */
std::unique_ptr<juce::Component> makeHostWindow (int x)
{
    auto window = std::make_unique<juce::Component>();
    window->setBounds (x, 50, 900, 600);
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window->setVisible (true);
    return window;
}

TEST_F (Vst3SharedRunLoop, ClosingOneEditorLeavesTheOtherServiced)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    RawVst3Module module;
    ASSERT_NE (module.getFactory(), nullptr) << "the built module did not load";
    SharedRunLoop loop;
    SharedLoopFrame frameA (loop), frameB (loop);
    auto windowA = makeHostWindow (50);
    auto windowB = makeHostWindow (1000);

    {
        RawVst3Instance first (*module.getFactory());
        RawVst3Instance second (*module.getFactory());
        auto* viewA = first.openEditor (frameA, windowA->getWindowHandle());
        auto* viewB = second.openEditor (frameB, windowB->getWindowHandle());
        ASSERT_NE (viewA, nullptr);
        ASSERT_NE (viewB, nullptr);
        ASSERT_GT (loop.handlerCount(), 0u) << "the plug-in services its events through the host's loop";
        for (int i = 0; i < 50; ++i)
            loop.serviceOnce (10);

        RawVst3Instance::closeEditor (viewA);
        EXPECT_GT (loop.handlerCount(), 0u) << "the editor still open lost its run loop";

        // The remaining editor goes on getting its events: its window system
        // connection and its timers' messages arrive through the loop.
        windowB->repaint();
        int callbacks = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (callbacks < 5 && std::chrono::steady_clock::now() < deadline)
        {
            callbacks += loop.serviceOnce (20);
            pumpPostedMessages (1);
        }
        EXPECT_GE (callbacks, 5) << "no events reached the editor still open";

        RawVst3Instance::closeEditor (viewB);
    }
    EXPECT_EQ (loop.handlerCount(), 0u) << "nothing stays registered once every editor is closed";
}
} // namespace
