#pragma once

#include "processor/online/VersionChecking.h"

namespace OrbekUI
{
/** What the editor shows for the result of an update check. */
enum class UpdateResultDialog
{
    nothing,        // an automatic check with nothing to offer
    updateButton,   // an automatic check that found a download: the tool bar's button
    errorBox,       // "Error": a check the user asked for failed
    infoBox,        // "Check for updates" with one button
    downloadBox     // "Check for updates" with "Download" and "Ok"
};

/** Pure: the dialog for a result. Only a download address that is a web
    address counts as one. */
UpdateResultDialog chooseUpdateResultDialog (const VersionChecking::VersionResult& result, bool automatic);
} // namespace OrbekUI
