#pragma once
/// The "Scanning" window of the KNK Force automatic print-and-cut: the cut's
/// progress window (template 223) showing only its text and a bar of the
/// three marks the machine looks for. It offers no button: the machine's
/// scan cannot be paused or stopped from here, and the window closes when
/// the scan has ended. Made and run by the automatic dialog for one scan.

#include "cutui/flow/ProgressDialog.h"

class CQN_VeskKnkForceAutoScanProgressDialog : public CQN_VeskProgressDialog
{
public:
    /// The marks the scan finds after the one the user located.
    static constexpr int kMarksScanned = 3;

    bool OnInitDialog() override;
};
