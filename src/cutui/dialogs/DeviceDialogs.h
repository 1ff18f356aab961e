#pragma once
/// The registry of the dialogs that drive a connected cutter: print-and-cut,
/// mark reading, calibration, origin, tool change and firmware update. These
/// dialogs belong to the device dialogs library, which sits above the cut
/// library; it registers one factory per dialog class at start-up. The cut
/// flow chooses the class for the cutter's driver type from the family
/// tables below and asks the registry for it. A class nobody registered
/// gives no dialog: the command that would show it does nothing, and the
/// button that leads to it stays disabled.
///
/// The registry belongs to the interface thread. A factory returns a new
/// dialog that the caller owns; the cut flow runs it modally from the
/// choice's template over the main window and deletes it afterwards.

#include "cutters/CutterTypes.h"
#include "regmarks/MarkSetBase.h"

#include <array>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CQN_Dialog;
class CQN_VeskCutHost;
class CQN_VeskCutJobList;
class CQN_VeskCutUI;
class CQN_VeskCutter;
class CQN_VeskDevice;
class CQN_VeskDocument;

/// What a family's print-and-cut dialogs share: the alignment of the last
/// finished mark reading. The cut flow keeps one while it lives and hands it
/// to the families that use it, so that a later print-and-cut resumes at its
/// last mark. Positions are device steps, by mark
/// index (the mark set's order).
struct CQN_VeskCutFamilyScratch
{
    /// A finished alignment exists in the marks below.
    bool printAndCutRepeat = false;
    /// The mark set's expected positions, copied each time a dialog opens.
    std::array<MarkPoint, 4> expectedMarks{};
    /// The measured positions in the design's axes.
    std::array<MarkPoint, 4> measuredMarks{};
};

/// Option bits added to a print-and-cut dialog after construction.
namespace PrintAndCutOption {
inline constexpr std::uint32_t Standard = 0x1040;
inline constexpr std::uint32_t WithSheetFeed = 0x8001040;
} // namespace PrintAndCutOption

/// Which dialog class a family uses, with what the family sets on it, and
/// the template it runs from. An empty class name means no dialog.
struct CQN_VeskDeviceDialogChoice
{
    std::string className;
    std::uint32_t optionBits = 0; ///< added to the dialog's option word
    bool setRanges = false;       ///< the speed and force ranges below replace the brand's
    StepRange speedRange;
    StepRange forceRange;
    int templateNumber = 0;
    int dialogNumber = 0;

    [[nodiscard]] bool IsEmpty() const { return className.empty(); }
};

/// What a device dialog is built with. All borrowed; any may be null where
/// the dialog does not need it.
struct CQN_VeskDeviceDialogRequest
{
    CQN_VeskDeviceDialogChoice choice;
    CQN_VeskCutHost* host = nullptr;
    CQN_VeskCutUI* flow = nullptr;
    CQN_VeskDocument* document = nullptr;
    CQN_VeskCutJobList* jobList = nullptr;
    CQN_VeskDevice* driver = nullptr;
    CQN_VeskCutter* brand = nullptr;
    CQN_VeskCutFamilyScratch* scratch = nullptr;
};

using DeviceDialogFactory = std::function<std::unique_ptr<CQN_Dialog>(const CQN_VeskDeviceDialogRequest&)>;

class CQN_VeskDeviceDialogRegistry
{
public:
    /// A second registration of a class replaces the first; an empty
    /// factory removes it.
    void Register(const std::string& className, DeviceDialogFactory factory);
    [[nodiscard]] bool Has(const std::string& className) const;
    /// A new dialog of the request's class, or null when the choice is empty
    /// or nothing is registered for the class.
    [[nodiscard]] std::unique_ptr<CQN_Dialog> Create(const CQN_VeskDeviceDialogRequest& request) const;
    void Clear() { factories_.clear(); }

private:
    std::map<std::string, DeviceDialogFactory> factories_;
};

/// The process-wide registry.
CQN_VeskDeviceDialogRegistry& GetDeviceDialogs();

/// The driver type of the DORSK family: the only family whose cut settings
/// send the user to the test cut dialog, and whose cutter settings dialog is
/// its own.
inline constexpr int kDorskDriverType = 36;

// --- the family tables: the class a driver type uses for each dialog ---------
// Each answers an empty choice for the types without that dialog.

/// The manual print-and-cut dialog (template 864).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChoosePrintAndCutDialog(int driverType);
/// The automatic print-and-cut dialog of the HPGL families (template 864).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseAutoPrintAndCutDialog(int driverType);
/// The Pazzles automatic print-and-cut dialog (template 860).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChoosePazzlesAutoPrintAndCutDialog(int driverType);
/// The Silhouette print-and-cut dialog (template 556).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseSilhouettePrintAndCutDialog(int driverType);
/// The KNK Force print-and-cut dialogs (template 928), manual or automatic.
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseKnkForcePrintAndCutDialog(int driverType, bool automatic);
/// The laser calibration dialog (template 455).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseCalibrateDialog(int driverType);
/// The calibration-offsets dialog (template 461; 938 for driver type 62).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseCalibrateEditDialog(int driverType);
/// The Silhouette calibration-offsets dialog (template 461).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseSilhouetteCalibrateEditDialog(int driverType);
/// The mark-sensor calibration edit dialog (template 461).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseMarkCalibrateEditDialog(int driverType);
/// The set-origin dialog (template 886).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseSetOriginDialog(int driverType);
/// The replace-tool dialog (template 911).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseReplaceToolDialog(int driverType);
/// The cutter settings dialog: template 630 for driver type 113, 642 for
/// 114, 846 for the DORSK family (36), 589 for every other type.
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseCutterSettingsDialog(int driverType);
/// The firmware update dialog of the cutter settings (template 949).
[[nodiscard]] CQN_VeskDeviceDialogChoice ChooseFirmwareDialog(int driverType);
