/*
 * Maps an update check's outcome to what the user sees.
 */
#include "ui/UpdateResultDialog.h"

namespace OrbekUI
{
UpdateResultDialog chooseUpdateResultDialog (const VersionChecking::VersionResult& result, bool automatic)
{
    const bool hasDownload = result.downloadUrl.isNotEmpty() && VersionChecking::isWebAddress (result.downloadUrl);

    // An automatic check stays silent on failure; only a requested one reaches the error box.
    if (automatic)
        return result.success && hasDownload ? UpdateResultDialog::updateButton : UpdateResultDialog::nothing;
    if (! result.success)
        return UpdateResultDialog::errorBox;
    // A newer version without a usable address also lands here.
    if (result.isLatest || ! hasDownload)
        return UpdateResultDialog::infoBox;
    return UpdateResultDialog::downloadBox;
}
} // namespace OrbekUI
