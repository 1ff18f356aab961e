/*
 * Fills two tables at start-up: dialog templates under their numbers, and dialog factories under
 * class names. The cut flow later asks the factory table for a class name and hands over a request
 * holding the host, the brand and the driver. A factory first checks the parts of the request its
 * dialog depends on and answers null when one is missing, so a dialog is not built around a null
 * reference. Family tables supply most names, and the row that gave the name travels with the
 * factory into the dialog, where it selects the variant.
 */
#include "devicedialogs/DeviceDialogsRegistration.h"

#include "cutters/Cutter.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/calibrate/CalibrateDialog.h"
#include "devicedialogs/calibrate/CalibrateEditDialog.h"
#include "devicedialogs/knkforce/KnkForcePrint2CutDialog.h"
#include "devicedialogs/machine/FirmwareUpdateDialog.h"
#include "drivers/brands/DeviceKnkForce.h"
#include "devicedialogs/machine/OriginToolDialogs.h"
#include "devicedialogs/printcut/AutoPrint2CutDialog.h"
#include "devicedialogs/scan/IScanDialog.h"
#include "devicedialogs/scan/ScanCutDialog.h"
#include "devicedialogs/silhouette/SilhouettePrint2CutDialog.h"
#include "drivers/gpgl/DeviceSilhouette.h"
#include "devicedialogs/printcut/Print2CutDialog.h"
#include "devicedialogs/printcut/ScanMarksDialog.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "ui/core/DialogTemplates.h"

namespace {

/// The HPGL-family driver of a request; null when the request has none or
/// another family's.
CQN_VeskDeviceHpgl* HpglDriverOf(const CQN_VeskDeviceDialogRequest& request)
{
    // A null driver needs no test of its own: dynamic_cast turns a null pointer into null, just as
    // it does for a driver of another class.
    return dynamic_cast<CQN_VeskDeviceHpgl*>(request.driver);
}

/// The mark set of the request's brand; null without one.
CQN_VeskRegMarksBase* MarksOf(const CQN_VeskDeviceDialogRequest& request)
{
    // The brand is tested here so that a factory may ask for the marks before it has checked the
    // brand. Null therefore means either no brand or a brand without marks.
    return request.brand != nullptr ? request.brand->GetModelRegMarks() : nullptr;
}

// Must hold before a dialog that dereferences the host is made. The calibration dialog, for one,
// passes `*request.host` to its base while it is being constructed.
bool HasHostAndBrand(const CQN_VeskDeviceDialogRequest& request)
{
    return request.host != nullptr && request.brand != nullptr;
}

// Takes one factory from each row of the print-and-cut table. The same dialog class serves the
// whole table; the row tells it which variant to be.
void RegisterPrintAndCut(CQN_VeskDeviceDialogRegistry& registry)
{
    // The lambda's reference is bound to the table row itself, not to the loop variable, so it
    // stays good after the loop. The rows must outlive the registry and must not move.
    for (const CQN_VeskPrint2CutFamily& family : Print2CutFamilies())
        registry.Register(family.className,
                          [&family](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                              CQN_VeskDeviceHpgl* driver = HpglDriverOf(request);
                              CQN_VeskRegMarksBase* marks = MarksOf(request);
                              // Marks that are not null already imply a brand, so what the last
                              // test adds here is the host.
                              if (driver == nullptr || marks == nullptr || !HasHostAndBrand(request))
                                  return nullptr;
                              return std::make_unique<CQN_VeskHpglPrint2CutDialog>(request, *driver, *marks, family);
                          });
}

// Works as the plain print-and-cut registration does, but without the cast to the HPGL family.
void RegisterAutoPrintAndCut(CQN_VeskDeviceDialogRegistry& registry)
{
    for (const CQN_VeskAutoPrint2CutFamily& family : AutoPrint2CutFamilies())
        registry.Register(family.className,
                          [&family](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                              CQN_VeskRegMarksBase* marks = MarksOf(request);
                              // Any driver will do here, because the dialog takes the request's
                              // driver as it is.
                              if (request.driver == nullptr || marks == nullptr || !HasHostAndBrand(request))
                                  return nullptr;
                              return std::make_unique<CQN_VeskHpglAutoPrint2CutDialog>(request, *request.driver, *marks,
                                                                                       family);
                          });
}

// Registers both halves of calibration: the wizard that measures the offset and the editor where
// it is typed. They come from separate tables and ask for different things in the request.
void RegisterCalibration(CQN_VeskDeviceDialogRegistry& registry)
{
    // These rows live in a function-local static vector, which is what lets the factory and the
    // dialog keep a reference to one.
    for (const CQN_VeskCalibrateFamily& family : CalibrateFamilies())
        registry.Register(family.className,
                          [&family](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                              CQN_VeskDeviceHpgl* driver = HpglDriverOf(request);
                              if (driver == nullptr || !HasHostAndBrand(request))
                                  return nullptr;
                              return std::make_unique<CQN_VeskHpglCalibrateDialog>(request, *driver, family);
                          });
    // The editor also has to open for machines outside the HPGL family, so no driver is asked for.
    // Where a variant talks to the machine, the editor looks at the driver itself.
    for (const CQN_VeskCalibrateEditFamily& family : CalibrateEditFamilies())
        registry.Register(family.className,
                          [&family](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                              if (request.brand == nullptr)
                                  return nullptr;
                              return std::make_unique<CQN_VeskHpglCalibrateEditDialog>(request, family);
                          });
}

// Registers dialogs that have one fixed class name and no family table. Their lambdas capture
// nothing, so they depend on no table's lifetime.
void RegisterMachineTasks(CQN_VeskDeviceDialogRegistry& registry)
{
    registry.Register("CQN_VeskHpglSetOriginDialog",
                      [](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                          CQN_VeskDeviceHpgl* driver = HpglDriverOf(request);
                          if (driver == nullptr || !HasHostAndBrand(request))
                              return nullptr;
                          return std::make_unique<CQN_VeskHpglSetOriginDialog>(request, *driver);
                      });
    registry.Register("CQN_VeskHpglReplaceToolDialog",
                      [](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                          CQN_VeskDeviceHpgl* driver = HpglDriverOf(request);
                          if (driver == nullptr || !HasHostAndBrand(request))
                              return nullptr;
                          return std::make_unique<CQN_VeskHpglReplaceToolDialog>(request, *driver);
                      });
    registry.Register("CQN_VeskHpglFirmwareUpdateDialog",
                      [](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                          // A driver of any family is enough, and neither host nor brand is asked
                          // for: the dialog receives just the request.
                          if (request.driver == nullptr)
                              return nullptr;
                          return std::make_unique<CQN_VeskHpglFirmwareUpdateDialog>(request);
                      });
    registry.Register("CQN_VeskSilhouettePrint2CutSpDialog",
                      [](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                          // The cast goes to the Silhouette driver, so an HPGL driver of another
                          // class gives null and no dialog.
                          auto* driver = dynamic_cast<CQN_VeskDeviceSilhouette*>(request.driver);
                          CQN_VeskRegMarksBase* marks = MarksOf(request);
                          if (driver == nullptr || marks == nullptr || !HasHostAndBrand(request))
                              return nullptr;
                          return std::make_unique<CQN_VeskSilhouettePrint2CutSpDialog>(request, *driver, *marks);
                      });
}

// One dialog class is registered under two names, and a flag tells the automatic form from the
// manual one.
void RegisterKnkForce(CQN_VeskDeviceDialogRegistry& registry)
{
    // The flag is captured by value because the loop variable is gone once its pass ends. The pass
    // with false registers the name without "Auto", the pass with true the one with it.
    for (const bool automatic : {false, true})
        registry.Register(automatic ? "CQN_VeskKnkForceAutoPrint2CutDialog" : "CQN_VeskKnkForcePrint2CutDialog",
                          [automatic](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                              auto* driver = dynamic_cast<CQN_VeskDeviceKnkForce*>(request.driver);
                              CQN_VeskRegMarksBase* marks = MarksOf(request);
                              if (driver == nullptr || marks == nullptr || !HasHostAndBrand(request))
                                  return nullptr;
                              return std::make_unique<CQN_VeskKnkForcePrint2CutDialog>(request, *driver, *marks,
                                                                                       automatic);
                          });
}

} // namespace

// Templates go in before the factories, so a dialog's layout is known by the time its factory can
// be found.
void RegisterDeviceDialogs()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    // What is registered is the function that builds the layout, under the number later given to
    // DoModal.
    templates.Register(CQN_VeskHpglPrint2CutDialog::kTemplate, &CQN_VeskHpglPrint2CutDialog::Template);
    templates.Register(CQN_VeskHpglAutoPrint2CutDialog::kPazzlesTemplate,
                       &CQN_VeskHpglAutoPrint2CutDialog::PazzlesTemplate);
    templates.Register(CQN_VeskProgressScanMarksDialog::kTemplate, &CQN_VeskProgressScanMarksDialog::Template);
    templates.Register(CQN_VeskHpglCalibrateDialog::kTemplate, &CQN_VeskHpglCalibrateDialog::Template);
    templates.Register(CQN_VeskHpglCalibrateEditDialog::kTemplate, &CQN_VeskHpglCalibrateEditDialog::Template);
    // Two template numbers lead to the same layout function, so a change to the editor's layout
    // shows under both.
    templates.Register(CQN_VeskHpglCalibrateEditDialog::kOrbitTemplate, &CQN_VeskHpglCalibrateEditDialog::Template);
    templates.Register(CQN_VeskHpglSetOriginDialog::kTemplate, &CQN_VeskHpglSetOriginDialog::Template);
    templates.Register(CQN_VeskHpglReplaceToolDialog::kTemplate, &CQN_VeskHpglReplaceToolDialog::Template);
    templates.Register(CQN_VeskHpglFirmwareUpdateDialog::kTemplate, &CQN_VeskHpglFirmwareUpdateDialog::Template);
    templates.Register(CQN_VeskSilhouettePrint2CutSpDialog::kTemplate, &CQN_VeskSilhouettePrint2CutSpDialog::Template);
    // Both KnkForce names share this one template; the manual and the automatic form differ by the
    // constructor's flag.
    templates.Register(CQN_VeskKnkForcePrint2CutDialog::kTemplate, &CQN_VeskKnkForcePrint2CutDialog::Template);
    // This dialog and the one after it get a template here but no factory, as does the scan-marks
    // progress dialog above.
    templates.Register(CQN_VeskScanCutDialog::kTemplate, &CQN_VeskScanCutDialog::Template);
    templates.Register(CQN_VeskDorskIScanDialog::kTemplate, &CQN_VeskDorskIScanDialog::Template);
    CQN_VeskDeviceDialogRegistry& registry = GetDeviceDialogs();
    RegisterPrintAndCut(registry);
    RegisterAutoPrintAndCut(registry);
    RegisterCalibration(registry);
    RegisterMachineTasks(registry);
    RegisterKnkForce(registry);
}
