/*
 * Checks that the editor's "Audio Settings" menu item appears in a standalone program only, and
 * that it opens the dialog only when a settings host is running as well. A fake host counts the
 * dialogs and keeps the launch hook it is handed, while a guard object makes JUCE take the test
 * program for a standalone one. Both must be in place before the editor is created, and both
 * outlive it.
 */
#include "editor/OrbekNAMAudioProcessorEditor.h"
#include "editor/ProductEditorFactory.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "ui/AudioSettingsHost.h"
#include "ui/BaseToolBar.h"

#include "ProductEditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Stands in for the standalone shell, which lives in the layer above. */
class FakeAudioSettingsHost : public OrbekUI::AudioSettingsHost
{
public:
    // The installed lookup stays behind after this object is gone. It therefore reads the static
    // pointer, which the destructor sets to null, and captures nothing. One fake can be live at a
    // time.
    FakeAudioSettingsHost()
    {
        live = this;
        setCurrentHostLookup ([] () noexcept -> OrbekUI::AudioSettingsHost* { return live; });
    }
    ~FakeAudioSettingsHost() override { live = nullptr; }
    void showAudioSettingsDialog() override { ++shown; }
    void setAudioSettingsLaunchHook (LaunchHook hook) override { launchHook = std::move (hook); }

    int shown = 0;
    LaunchHook launchHook;

private:
    static inline FakeAudioSettingsHost* live = nullptr;
};

/** Makes this test program count as a standalone program while it lives. */
class AsStandaloneProgram
{
public:
    // JUCE counts a program as standalone when createInstance is not null, so the function only
    // has to exist. With false the pointer is left alone.
    explicit AsStandaloneProgram (bool standalone) : saved (juce::JUCEApplicationBase::createInstance)
    {
        if (standalone)
            juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
    ~AsStandaloneProgram() { juce::JUCEApplicationBase::createInstance = saved; }

private:
    juce::JUCEApplicationBase::CreateInstanceFunction saved;
};

// Writes to action only when the item is found, so the caller's function stays empty otherwise. A
// null action just asks whether the item is there.
bool menuOffersAudioSettings (OrbekUI::BaseToolBar& bar, std::function<void()>* action)
{
    const auto menu = bar.buildMainMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Audio Settings")
        {
            if (action != nullptr)
                *action = it.getItem().action;
            return true;
        }
    return false;
}

struct Wiring
{
    const char* name;
    bool standalone;
    bool hostRuns;
    // True only in the case where the program is standalone and a host runs.
    bool wired;
};

class AudioSettingsWiring : public ::testing::TestWithParam<Wiring>
{
};
} // namespace

TEST_P (AudioSettingsWiring, OnlyTheStandaloneProgramsEditorOpensItsAudioSettings)
{
    const auto& c = GetParam();
    installProductEditor();
    OrbekNAMAudioProcessor processor;
    vandrel::test::keepOffTheNetwork (processor);

    std::unique_ptr<FakeAudioSettingsHost> host;
    if (c.hostRuns)
        host = std::make_unique<FakeAudioSettingsHost>();
    // Without a host both sides are null, which also shows that no earlier case left one
    // registered.
    ASSERT_EQ (OrbekUI::AudioSettingsHost::current(), host.get());

    const AsStandaloneProgram program (c.standalone);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* product = dynamic_cast<OrbekNAMAudioProcessorEditor*> (editor.get());
    ASSERT_NE (product, nullptr);
    ASSERT_NE (product->getToolBar(), nullptr);

    // The tool bar lists the item in every standalone program; only a
    // running host makes it do something.
    std::function<void()> open;
    EXPECT_EQ (menuOffersAudioSettings (*product->getToolBar(), &open), c.standalone);
    // In the standaloneWithoutItsHost case this runs with no host registered and has to do
    // nothing.
    if (open)
        open();
    if (host == nullptr)
        return;

    EXPECT_EQ (host->shown, c.wired ? 1 : 0);
    EXPECT_EQ (host->launchHook != nullptr, c.wired) << "the editor dressed a popup it never opens";
    if (! c.wired)
        return;

    OrbekUI::PopupWindow::LaunchOptions options;
    options.showTitle = false;
    options.showCloseButton = false;
    juce::AudioDeviceManager devices;
    OrbekUI::CustomAudioSettingsComponent content (devices, 2, 2, false, false, false, juce::Value());
    // Both options start as false, so finding them true afterwards proves that the hook set them.
    host->launchHook (options, content);
    EXPECT_TRUE (options.showTitle);
    EXPECT_TRUE (options.showCloseButton);
}

INSTANTIATE_TEST_SUITE_P (Programs, AudioSettingsWiring,
                          ::testing::Values (Wiring { "plugIn", false, false, false },
                                             Wiring { "plugInBesideAHost", false, true, false },
                                             Wiring { "standalone", true, true, true },
                                             Wiring { "standaloneWithoutItsHost", true, false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (AudioSettingsHost, IsCurrentOnlyWhileItLives)
{
    EXPECT_EQ (OrbekUI::AudioSettingsHost::current(), nullptr);
    {
        FakeAudioSettingsHost host;
        EXPECT_EQ (OrbekUI::AudioSettingsHost::current(), &host);
    }
    EXPECT_EQ (OrbekUI::AudioSettingsHost::current(), nullptr);
}
