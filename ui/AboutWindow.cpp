/*
 * Builds the About popup in one pass: each part is given its text or image first, its size goes
 * into AboutLayout::Inputs, and the computed rectangles then place everything. The text helpers
 * are static and need no window. Closing is left to the owner's callback, which "Ok" and the
 * window's own close request both run.
 */
#include "ui/AboutWindow.h"

#include "processor/online/VersionChecking.h"
#include "ui/AboutLayout.h"
#include "ui/AlertButtonKeys.h"
#include "ui/UiTheme.h"

namespace OrbekUI
{
// The base is initialised before the members, so it gets the callback while it is still whole; the
// move into onClose comes after.
AboutWindow::AboutWindow (std::function<void()> closeCallback, float desktopScale)
    : PopupWindow ("About", closeCallback, true, true),
      onClose (std::move (closeCallback)),
      scale (desktopScale)
{
    const auto& theme = UiTheme::get();
    // A provisional height; the real one is known only after the layout and is set on the last
    // line.
    setContentSize (contentWidth, 340);
    setAlwaysOnTop (true);

    auto& lookAndFeel = getLookAndFeel();
    okButton.setButtonText ("Ok");
    giveAlertButtonKeys (okButton, juce::KeyPress (juce::KeyPress::returnKey));
    okButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    const int okHeight = lookAndFeel.getAlertWindowButtonHeight();
    // The width is fitted to the button's text, so the text must be set before this.
    const int okWidth = lookAndFeel.getTextButtonWidthToFitText (okButton, okHeight);
    addToContent (&okButton);

    AboutLayout::Inputs in;
    in.contentWidth = getContentWidth();
    in.okWidth = okWidth;
    in.okHeight = okHeight;

    // Without an icon, iconSize stays empty, which tells the layout there is none.
    if (theme.productIcon.isValid())
    {
        in.iconSize = theme.productIcon.getBounds();
        iconComponent.setImage (theme.productIcon);
        addToContent (&iconComponent);
    }

    const auto text = buildText (theme.aboutText);
    textLabel.setText (text, juce::dontSendNotification);
    textLabel.setJustificationType (juce::Justification::centred);
    textLabel.setInterceptsMouseClicks (false, false);
    in.textHeight = getLabelTextHeight (text, textLabel.getFont(), textLabel.getJustificationType(),
                                        textLabel.getBorderSize(), contentWidth);

    noticeLabel.setText (getNoticeText(), juce::dontSendNotification);
    noticeLabel.setJustificationType (juce::Justification::centredBottom);
    noticeLabel.setInterceptsMouseClicks (false, false);
    in.noticeFontHeight = noticeLabel.getFont().getHeight();

    if (theme.makerLogo.isValid())
    {
        in.logoSize = theme.makerLogo.getBounds();
        // The closing 0.0f of setImages() is the hit-test threshold: transparent parts of the logo
        // take clicks too.
        const auto logo = theme.makerLogo;
        // The overlay colours are opaque, so the logo shows as a silhouette in them.
        logoButton.setImages (false, true, true,
                              logo, 1.0f, juce::Colours::white,
                              logo, 1.0f, theme.buttonHighlightColour,
                              logo, 1.0f, theme.iconPressedColour, 0.0f);
        logoButton.onClick = []
        {
            const auto site = VersionChecking::getDefaultServiceUrl();
            if (VersionChecking::isWebAddress (site))
                juce::URL (site).launchInDefaultBrowser();
        };
    }

    const auto layout = AboutLayout::compute (in);
    iconComponent.setBounds (layout.icon);
    textLabel.setBounds (layout.text);
    addToContent (&textLabel);
    noticeLabel.setBounds (layout.notice);
    addToContent (&noticeLabel);
    logoButton.setBounds (layout.logo);
    if (theme.makerLogo.isValid())
        addToContent (&logoButton);
    okButton.setBounds (layout.ok);

    setContentSize (contentWidth, layout.contentHeight);
}

void AboutWindow::userTriedToCloseWindow()
{
    if (onClose)
        onClose();
}

juce::String AboutWindow::buildText (const juce::String& aboutText)
{
    // With "Hello" as the paragraph, the name line is followed by two blank lines, then "Hello"
    // and a line break.
    juce::String text;
    text << VANDREL_PRODUCT_NAME << " v" << VANDREL_VERSION_STRING << "\n\n";
    if (aboutText.isNotEmpty())
        text << "\n" << aboutText << "\n";
    return text;
}

juce::String AboutWindow::getNoticeText()
{
    return juce::CharPointer_UTF8 ("\xc2\xa9 Orbek engineering \xe2\x80\x94 free software under the GNU GPL v3");
}
} // namespace OrbekUI
