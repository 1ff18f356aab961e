// The Craftwell eCraft model: a device resolution equal to the internal unit,
// and three options of its own (paper mode, cut-and-draw mode, firmware).
#include "cutters/catalogue/Craftwell.h"
#include "cutters/CutterXml.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"
#include "foundation/prefs/PrefsManager.h"

#include <array>

namespace {

// The position of a word is the value of the option, so reordering a table would change the
// meaning of settings already stored. Paper mode 1 is stored as "roll".
constexpr std::array<const char*, 2> kPaperWords = {"tray", "roll"};
constexpr std::array<const char*, 3> kCutDrawWords = {"normal", "cutall", "drawall"};
// The words count from 1 but the option counts from 0: ecraft_firmware 1 is stored as "2".
constexpr std::array<const char*, 2> kFirmwareWords = {"1", "2"};

// Turns an option value into its stored word, or null when the value is outside the table, which
// the writers take as a sign to write nothing. For the paper words 1 gives "roll" and 2 gives
// null.
template <std::size_t N>
const char* Word(const std::array<const char*, N>& words, int value)
{
    return value >= 0 && value < static_cast<int>(N) ? words[static_cast<std::size_t>(value)] : nullptr;
}

/// Sets value to the index of the word when the text is exactly one of them.
template <std::size_t N>
void FromWord(const std::array<const char*, N>& words, const CQN_WideString& text, std::int32_t& value)
{
    // A text that matches no word leaves value untouched, which is how an unknown setting keeps
    // the current option.
    for (std::size_t i = 0; i < N; ++i)
        if (text.Equals(CQN_WideString(words[i]), true))
            value = static_cast<std::int32_t>(i);
}

} // namespace

// Runs the shared reset first, then the options of this model whose group is in the mask. The
// cut-and-draw mode belongs to a different group from the other two, so resetting the cut options
// alone leaves it as it was.
bool CQN_VeskCutterSettings_Craftwell::ResetDefaults(std::uint32_t mask)
{
    CQN_VeskCutterSettingsRow::ResetDefaults(mask);
    if (mask & static_cast<std::uint32_t>(ResetGroup::CutOptions)) {
        ecraft_paper_mode = 0;
        // The same starting firmware that the constructor sets; the two have to change together.
        ecraft_firmware = 1;
    }
    if (mask & static_cast<std::uint32_t>(ResetGroup::ModelExtra))
        ecraft_cut_mode = 0;
    return true;
}

// Each option is read on its own, so a missing one does not stop the others, and the result is
// true even when none is found.
bool CQN_VeskCutterSettings_Craftwell::ReadRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix)
{
    const std::string p = prefix.ToUtf8();
    CQN_WideString text;
    if (prefs.ReadString(CQN_WideString(p + "_ecraft_papermode"), text))
        FromWord(kPaperWords, text, ecraft_paper_mode);
    if (prefs.ReadString(CQN_WideString(p + "_ecraft_cutdraw"), text))
        FromWord(kCutDrawWords, text, ecraft_cut_mode);
    if (prefs.ReadString(CQN_WideString(p + "_ecraft_firmware"), text))
        FromWord(kFirmwareWords, text, ecraft_firmware);
    return true;
}

// An option outside its table is skipped, which leaves any text stored earlier in place. Results
// of the three writes are dropped; the return value is that of the base class, which writes its
// own values last.
bool CQN_VeskCutterSettings_Craftwell::WriteRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix)
{
    const std::string p = prefix.ToUtf8();
    if (const char* w = Word(kPaperWords, ecraft_paper_mode))
        (void)prefs.WriteString(CQN_WideString(p + "_ecraft_papermode"), CQN_WideString(w));
    if (const char* w = Word(kCutDrawWords, ecraft_cut_mode))
        (void)prefs.WriteString(CQN_WideString(p + "_ecraft_cutdraw"), CQN_WideString(w));
    if (const char* w = Word(kFirmwareWords, ecraft_firmware))
        (void)prefs.WriteString(CQN_WideString(p + "_ecraft_firmware"), CQN_WideString(w));
    return CQN_VeskCutterSettings::WriteRegistryValues(prefs, prefix);
}

// The three options also travel with the brand's preference file, so
// that they survive a restart.
bool CQN_VeskCutterSettings_Craftwell::WriteSettingsXmlExtra(CQN_XmlWriter& w)
{
    // Each attribute begins by closing the quote of the one before and leaves its own value open,
    // giving for example `" ecraft_papermode="tray`. The caller must therefore arrive with an open
    // value and close the last one afterwards.
    const auto attr = [&](const char* name, const char* word) {
        if (word == nullptr)
            return;
        cutxml::Put(w, "\" ");
        cutxml::Put(w, name);
        cutxml::Put(w, "=\"");
        cutxml::Put(w, word);
    };
    attr("ecraft_papermode", Word(kPaperWords, ecraft_paper_mode));
    attr("ecraft_cutdraw", Word(kCutDrawWords, ecraft_cut_mode));
    attr("ecraft_firmware", Word(kFirmwareWords, ecraft_firmware));
    return true;
}

// Uses the attribute names and word tables of WriteSettingsXmlExtra, so both must change together.
// An absent attribute keeps the current option.
bool CQN_VeskCutterSettings_Craftwell::ReadSettingsXmlExtra(const CQN_XmlNode& e)
{
    if (auto text = cutxml::WideAttr(e, "ecraft_papermode"))
        FromWord(kPaperWords, *text, ecraft_paper_mode);
    if (auto text = cutxml::WideAttr(e, "ecraft_cutdraw"))
        FromWord(kCutDrawWords, *text, ecraft_cut_mode);
    if (auto text = cutxml::WideAttr(e, "ecraft_firmware"))
        FromWord(kFirmwareWords, *text, ecraft_firmware);
    return true;
}


namespace rows {
namespace {

std::unique_ptr<CQN_VeskCutterSettings> MakeCraftwell(CQN_VeskCutter& brand, const ModelRow& row, const char* key)
{
    // The leading :: is required: inside rows the plain name means the ModelRow below, not the
    // class.
    return std::make_unique<::CQN_VeskCutterSettings_Craftwell>(brand, row, key);
}

} // namespace

// Models.h declares this row extern beforehand; without that, a constexpr object at namespace
// scope would be private to this file and other files could not link to it.
constexpr ModelRow CQN_VeskCutterSettings_Craftwell{
    .className = "CQN_VeskCutterSettings_Craftwell",
    .parent = &CQN_VeskCutterSettingsBase,
    .key = "CraftwellEcraft",
    .hpgl = false,
    .values = {.featuresA = 0x80923, .bladeOffset = 0, .overcut = 0},
    .reset = {.resolution = 96,
              .cbw = 0,
              .cma = 0,
              .softSpeed = false,
              .cutMode = 0,
              .regMark = std::nullopt,
              .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork}),
              .comm = CommRow{.baud = 9600,
                              .handshake = 0,
                              .readTotalTimeout = 200,
                              .writeTotalTimeout = 200,
                              .readIntervalTimeout = 200}},
    .family = FamilyCode::None,
    .make = &MakeCraftwell,
};

} // namespace rows
