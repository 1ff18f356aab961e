/*
 * Turns a cutter's driver type number into a dialog in two separate steps. The Choose functions
 * map the number to a class name, a template, a dialog number and sometimes option bits or ranges;
 * they keep no state and answer an empty choice where a type has no such dialog. The registry then
 * looks that class name up in its map of factories and builds the dialog. The name string is the
 * only link between the steps, so a name changed in a table must change at its registration too,
 * or creation yields null.
 */
#include "cutui/dialogs/DeviceDialogs.h"

#include "ui/core/Dialog.h"

#include <initializer_list>
#include <utility>

namespace {

/// A closed range of driver types.
struct TypeRange
{
    // Both ends belong to the range, so a single type is written twice, as in {6, 6}.
    int low;
    int high;
};

// The ranges are tried one by one, so they need neither order nor gaps between them; an empty list
// matches nothing.
bool InRanges(int type, std::initializer_list<TypeRange> ranges)
{
    for (const TypeRange& range : ranges)
        if (type >= range.low && type <= range.high)
            return true;
    return false;
}

// The tables that fall back to a general class rely on this bound to turn away 0, negative and too
// large numbers. A new type above 141 gets an empty choice from them until the limit is raised.
bool IsDriverType(int type)
{
    return type >= 1 && type <= 141;
}

CQN_VeskDeviceDialogChoice Choice(const char* className, int templateNumber, int dialogNumber,
                                  std::uint32_t optionBits = 0)
{
    CQN_VeskDeviceDialogChoice choice;
    choice.className = className;
    choice.templateNumber = templateNumber;
    choice.dialogNumber = dialogNumber;
    choice.optionBits = optionBits;
    return choice;
}

// Works on its own copy of the choice. The flag and both ranges are set together, because the
// ranges count only when setRanges is true.
CQN_VeskDeviceDialogChoice WithRanges(CQN_VeskDeviceDialogChoice choice, StepRange speed, StepRange force)
{
    choice.setRanges = true;
    choice.speedRange = speed;
    choice.forceRange = force;
    return choice;
}

// The manual and the automatic tables share template 864, and dialog number 2152 also goes with
// templates 860, 556 and 928, so a change here reaches several families.
constexpr int kPrintAndCutTemplate = 864;
constexpr int kPrintAndCutNumber = 2152;
constexpr int kCalibrateTemplate = 455;
constexpr int kCalibrateNumber = 2155;
constexpr int kCalibrateEditTemplate = 461;
constexpr int kCalibrateEditNumber = 2175;

} // namespace

void CQN_VeskDeviceDialogRegistry::Register(const std::string& className, DeviceDialogFactory factory)
{
    // An empty factory is never stored: Has would report the class as available, and calling the
    // empty std::function in Create would throw.
    if (factory)
        factories_[className] = std::move(factory);
    else
        factories_.erase(className);
}

bool CQN_VeskDeviceDialogRegistry::Has(const std::string& className) const
{
    return !className.empty() && factories_.contains(className);
}

std::unique_ptr<CQN_Dialog> CQN_VeskDeviceDialogRegistry::Create(const CQN_VeskDeviceDialogRequest& request) const
{
    // An empty class name stops here, in line with Has, which also answers false for it.
    if (request.choice.IsEmpty())
        return nullptr;
    const auto it = factories_.find(request.choice.className);
    // The factory receives the whole request, so it can read the option bits and ranges of the
    // choice as well as the borrowed pointers.
    return it == factories_.end() ? nullptr : it->second(request);
}

CQN_VeskDeviceDialogRegistry& GetDeviceDialogs()
{
    // Built on the first call, so code that registers during static initialisation finds it ready.
    // The map itself has no lock.
    static CQN_VeskDeviceDialogRegistry registry;
    return registry;
}

// Three stages: types with a class of their own, then types without this dialog, then the generic
// class for the rest. Type 13 gets its own class, 38 falls in {37, 40} and gets nothing, and 5 is
// in no list and gets the generic one. A type added within 1 to 141 therefore has the generic
// dialog unless it is listed.
CQN_VeskDeviceDialogChoice ChoosePrintAndCutDialog(int type)
{
    const auto choice = [](const char* name, std::uint32_t bits = 0) {
        return Choice(name, kPrintAndCutTemplate, kPrintAndCutNumber, bits);
    };
    switch (type) {
    case 3:
        return choice("CQN_VeskAmCoZaPrint2CutDialog");
    case 13:
        // WithSheetFeed already contains the bits of Standard (0x1040), so the two need not be
        // combined. Cases that pass no bits leave the option word at 0.
        return choice("CQN_VeskBlackCatPrint2CutSpDialog", PrintAndCutOption::WithSheetFeed);
    case 15: case 36: case 42: case 46: case 47: case 63: case 77: case 78:
        return choice("CQN_VeskYstromPrint2CutSpDialog");
    case 35:
        return choice("CQN_VeskGazellePrint2CutDialog");
    case 54:
        return choice("CQN_VeskJanomePrint2CutDialog");
    case 60:
        return choice("CQN_VeskKnkPrint2CutSpDialog", PrintAndCutOption::Standard);
    case 93:
        // The first pair is the speed range, the second the force range.
        return WithRanges(choice("CQN_VeskRheinsternPrint2CutDialog"), {1, 9}, {1, 6});
    case 116:
        return choice("CQN_VeskSilverBulletPrint2CutSpDialog", PrintAndCutOption::WithSheetFeed);
    case 125:
        return WithRanges(choice("CQN_VeskBrondelPrint2CutDialog"), {1, 9}, {1, 6});
    default:
        break;
    }
    if (!IsDriverType(type) ||
        InRanges(type, {{2, 2}, {6, 6}, {17, 17}, {21, 21}, {25, 25}, {30, 30}, {37, 40}, {43, 44}, {58, 58},
                        {61, 62}, {65, 65}, {68, 68}, {70, 71}, {74, 74}, {79, 81}, {95, 95}, {101, 115},
                        {118, 120}, {126, 127}, {132, 132}, {135, 135}, {137, 137}, {139, 141}}))
        return {};
    return choice("CQN_VeskPlotterGenericPrint2CutDialog", PrintAndCutOption::WithSheetFeed);
}

// Works the other way round from the manual table: only listed types get a dialog, so 117 has one
// and 120 has none. The lists stay within 1 to 141 and share no type, so no bounds test is needed
// and their order does not matter.
CQN_VeskDeviceDialogChoice ChooseAutoPrintAndCutDialog(int type)
{
    const auto choice = [](const char* name) { return Choice(name, kPrintAndCutTemplate, kPrintAndCutNumber); };
    if (type == 15 || type == 36)
        return choice("CQN_VeskDorskAutoPrint2CutDialog");
    if (type == 43 || type == 119 || type == 132)
        return choice("CQN_VeskGraphtecAutoPrint2CutDialog");
    if (InRanges(type, {{3, 3},     {6, 6},     {10, 11},   {13, 13},   {22, 22},   {39, 39},   {45, 46},
                        {51, 52},   {54, 54},   {61, 61},   {63, 63},   {65, 65},   {69, 71},   {74, 78},
                        {85, 85},   {95, 96},   {98, 98},   {111, 112}, {116, 118}, {121, 129}, {131, 131},
                        {133, 133}, {136, 136}, {139, 140}}))
        return choice("CQN_VeskHpglAutoPrint2CutDialog");
    return {};
}

// The type is checked only against the driver range; every type within it gets the same class.
CQN_VeskDeviceDialogChoice ChoosePazzlesAutoPrintAndCutDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    return Choice("CQN_VeskPazzlesAutoPrint2CutDialog", 860, kPrintAndCutNumber);
}

CQN_VeskDeviceDialogChoice ChooseSilhouettePrintAndCutDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    return Choice("CQN_VeskSilhouettePrint2CutSpDialog", 556, kPrintAndCutNumber);
}

// The automatic flag changes the class alone; both forms run from template 928 with the same
// dialog number.
CQN_VeskDeviceDialogChoice ChooseKnkForcePrintAndCutDialog(int type, bool automatic)
{
    if (!IsDriverType(type))
        return {};
    return Choice(automatic ? "CQN_VeskKnkForceAutoPrint2CutDialog" : "CQN_VeskKnkForcePrint2CutDialog", 928,
                  kPrintAndCutNumber);
}

// Built in the same three stages as the manual print-and-cut table, but the lists differ and must
// be kept separately. Types 15 and 36 have print-and-cut and no calibration here, type 61 has the
// reverse, and type 60 shares the Ystrom class here while its print-and-cut class is its own.
CQN_VeskDeviceDialogChoice ChooseCalibrateDialog(int type)
{
    const auto choice = [](const char* name) { return Choice(name, kCalibrateTemplate, kCalibrateNumber); };
    switch (type) {
    case 3:
        return choice("CQN_VeskAmCoZaCalibrateDialog");
    case 13:
        return choice("CQN_VeskBlackCatCalibrateDialog");
    case 35:
        return choice("CQN_VeskGazelleCalibrateDialog");
    case 42: case 46: case 47: case 60: case 61: case 63: case 77: case 78:
        return choice("CQN_VeskYstromCalibrateDialog");
    case 54:
        return choice("CQN_VeskJanomeCalibrateDialog");
    case 93:
        return choice("CQN_VeskRheinsternCalibrateDialog");
    case 116:
        return choice("CQN_VeskSilverBulletCalibrateDialog");
    case 125:
        return choice("CQN_VeskBrondelCalibrateDialog");
    default:
        break;
    }
    if (!IsDriverType(type) ||
        InRanges(type, {{2, 2},     {6, 6},     {15, 15},   {17, 17},   {21, 21},   {25, 25},   {30, 30},
                        {36, 40},   {43, 44},   {58, 58},   {62, 62},   {65, 65},   {68, 68},   {70, 72},
                        {74, 74},   {79, 81},   {95, 95},   {98, 98},   {101, 115}, {117, 120}, {126, 129},
                        {132, 132}, {135, 135}, {137, 137}, {139, 141}}))
        return {};
    return choice("CQN_VeskPlotterGenericCalibrateDialog");
}

CQN_VeskDeviceDialogChoice ChooseCalibrateEditDialog(int type)
{
    if (!IsDriverType(type) || type == 62)
        return {};
    return Choice("CQN_VeskHpglCalibrateEditDialog", kCalibrateEditTemplate, kCalibrateEditNumber);
}

CQN_VeskDeviceDialogChoice ChooseSilhouetteCalibrateEditDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    return Choice("CQN_VeskSilhouetteCalibrateEditDialog", kCalibrateEditTemplate, kCalibrateEditNumber);
}

// Lists its types explicitly, with no generic class at the end: 76 gets the first class, 77 the
// second, 123 the third and 124 none. No type stands in two lists, which keeps the order of the
// tests free; keep it so when adding one.
CQN_VeskDeviceDialogChoice ChooseMarkCalibrateEditDialog(int type)
{
    const auto choice = [](const char* name) { return Choice(name, kCalibrateEditTemplate, kCalibrateEditNumber); };
    if (InRanges(type, {{3, 3}, {10, 10}, {45, 45}, {51, 52}, {75, 76}, {85, 85}, {121, 122}, {125, 125}, {133, 133}}))
        return choice("CQN_VeskGlenvarAutoMarkCalibrateEditDialog");
    if (InRanges(type, {{7, 7},   {13, 13}, {15, 15}, {22, 22}, {34, 34},   {36, 36},   {42, 42},
                        {46, 47}, {54, 54}, {63, 63}, {65, 65}, {77, 78},   {96, 96},   {116, 116},
                        {128, 129}, {136, 136}}))
        return choice("CQN_VeskYstromAutoMarkCalibrateEditDialog");
    if (type == 123)
        return choice("CQN_VeskAutoMarkCalibrateEditDialogKaspel");
    return {};
}

CQN_VeskDeviceDialogChoice ChooseSetOriginDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    return Choice("CQN_VeskHpglSetOriginDialog", 886, 2206);
}

CQN_VeskDeviceDialogChoice ChooseReplaceToolDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    return Choice("CQN_VeskHpglReplaceToolDialog", 911, 2217);
}

CQN_VeskDeviceDialogChoice ChooseFirmwareDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    // Template and dialog number are the same value here, unlike in the other choices.
    return Choice("CQN_VeskHpglFirmwareUpdateDialog", 949, 949);
}

CQN_VeskDeviceDialogChoice ChooseCutterSettingsDialog(int type)
{
    if (!IsDriverType(type))
        return {};
    // Tested first because this family differs in class as well as in template. The types below
    // share one class and differ only in template; the dialog number is 2948 for all.
    if (type == kDorskDriverType)
        return Choice("CQN_VeskCutterSettingsDialog_Dorsk", 846, 2948);
    return Choice("CQN_VeskCutterSettingsDialog", type == 113 ? 630 : type == 114 ? 642 : 589, 2948);
}
