#pragma once

#include "ui/PopupWindow.h"

#include <functional>

namespace OrbekUI
{
/**
    The "About" popup: product icon, name and version with the product's
    paragraph, the maker's notice, the maker's logo (a link to the web site)
    and "Ok". The owner deletes it when `onClose` runs; since that comes from
    the window's own buttons, the owner does so asynchronously.

    Message thread only.
*/
class AboutWindow : public PopupWindow
{
public:
    static constexpr int contentWidth = 440;

    AboutWindow (std::function<void()> closeCallback, float desktopScale);

    void userTriedToCloseWindow() override;
    float getDesktopScaleFactor() const override { return scale; }

    /** "Vandrel v1.1.0\n\n" and, when the theme has one, the About paragraph. */
    static juce::String buildText (const juce::String& aboutText);

    /** The maker's line under the text. */
    static juce::String getNoticeText();

    juce::Label& getTextLabel() noexcept { return textLabel; }
    juce::Label& getNoticeLabel() noexcept { return noticeLabel; }
    juce::ImageComponent& getIconComponent() noexcept { return iconComponent; }
    juce::ImageButton& getLogoButton() noexcept { return logoButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

private:
    juce::Label textLabel;
    juce::Label noticeLabel;
    juce::ImageComponent iconComponent;
    juce::ImageButton logoButton;
    juce::TextButton okButton;
    std::function<void()> onClose;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
} // namespace OrbekUI
