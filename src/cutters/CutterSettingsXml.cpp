// The model element of the brand preference file and the per-model registry
// values of CQN_VeskCutterSettings.
#include "cutters/CutterSettings.h"

#include "cutters/CutterXml.h"
#include "foundation/prefs/PrefsManager.h"
#include "foundation/xml/XmlReader.h"
#include "regmarks/MarkSetBase.h"
#include "regmarks/RegMarksRolandSilhouette.h"

#include <array>

namespace {

using cutxml::Put;

// A word's position in its list is the code kept in the settings, for reading as well as writing.
// Inserting or reordering words changes the meaning of stored codes: cutmode 1 is written as
// "origin", and "origin" is read back as 1.
constexpr std::array<const char*, 3> kCutModeWords = {"wysiwyg", "origin", "center"};
constexpr std::array<const char*, 5> kAfterCutWords = {"nothing", "rewind", "advance", "advance_rewind",
                                                       "advance_cutoff"};
/// `last` words by connection kind code; airprint has none.
constexpr std::array<const char*, 11> kLastWords = {"usb",  "serial", "bluetooth",   "parallel", "printer",
                                                    "local_network", "", "tcpip", "bluetoothle", "file",
                                                    "saga_arms_server"};
constexpr std::array<const char*, 4> kLanguageWords = {"custom", "hpgl", "dmpl", "gpgl"};
constexpr std::array<const char*, 3> kCommSpeedLetters = {"s", "m", "f"};
constexpr std::array<const char*, 3> kCurveLetters = {"l", "n", "h"};
constexpr std::array<const char*, 3> kOffsetLetters = {"o", "p", "m"};
// The registry spells out what the file shortens to a letter, with the same codes: crv_res 2 is
// "h" in the file and "high" in the registry. The lists must stay in step.
constexpr std::array<const char*, 3> kCurveRegistryWords = {"low", "normal", "high"};
constexpr std::array<const char*, 3> kCommSpeedRegistryWords = {"slow", "medium", "fast"};

// A code outside the list gives an empty word, which IndexOfWord refuses. A cutmode of 7 is thus
// written as an empty attribute, and reading it leaves the current mode in place.
template <std::size_t N>
const char* WordOf(const std::array<const char*, N>& words, int value)
{
    return value >= 0 && value < static_cast<int>(N) ? words[static_cast<std::size_t>(value)] : "";
}

/// The index of a word, compared exactly; nothing for an empty or other word.
template <std::size_t N>
std::optional<int> IndexOfWord(const std::array<const char*, N>& words, const std::optional<std::string>& text)
{
    // The empty word must be refused before the search, because kLastWords holds one at position 6
    // and an empty attribute would otherwise be read as connection kind 6.
    if (!text || text->empty())
        return std::nullopt;
    for (std::size_t i = 0; i < N; ++i)
        if (*text == words[i])
            return static_cast<int>(i);
    return std::nullopt;
}

/// The connection children in the order they are written, with their bits.
struct ConnChild
{
    // The element name is what the reader matches on, so renaming one makes ports already stored
    // under the old name be passed over.
    const char* name;
    // Tells whether the model has this connection; the writers skip the row when connection_kinds
    // lacks the bit.
    ConnBit bit;
    // Selects the port through PortFor.
    ConnKind kind;
};
// One table serves the file writer, the file reader and the registry writer, so a new connection
// needs only its row here, besides its word in kLastWords. The row order is not the order of the
// kind codes and matters only for writing.
constexpr ConnChild kConnChildren[] = {
    {"conn_usb", ConnBit::Usb, ConnKind::Usb},
    {"conn_serial", ConnBit::Serial, ConnKind::Serial},
    {"conn_parallel", ConnBit::Parallel, ConnKind::Parallel},
    {"conn_printer", ConnBit::Printer, ConnKind::Printer},
    {"conn_bluetooth", ConnBit::Bluetooth, ConnKind::Bluetooth},
    {"conn_ble", ConnBit::BluetoothLE, ConnKind::BluetoothLE},
    {"conn_localnet", ConnBit::LocalNetwork, ConnKind::LocalNetwork},
    {"conn_airprint", ConnBit::AirPrint, ConnKind::AirPrint},
    {"conn_tcp", ConnBit::Tcp, ConnKind::Tcp},
    {"conn_saga_arms_server", ConnBit::SagaArmsServer, ConnKind::SagaArmsServer},
    {"conn_file", ConnBit::File, ConnKind::File},
};

// The lead closes the previous attribute's quote and opens the next one, as in `" uix="`. The
// value just written therefore stays open until the next lead, or a final Put, closes it. The two
// helpers below work the same way.
void PutAttrInt(CQN_XmlWriter& w, const char* lead, std::int64_t value)
{
    Put(w, lead);
    cutxml::PutInt(w, value);
}

void PutAttrBool(CQN_XmlWriter& w, const char* lead, bool value)
{
    Put(w, lead);
    cutxml::PutBool(w, value);
}

void PutAttrDouble(CQN_XmlWriter& w, const char* lead, double value)
{
    Put(w, lead);
    cutxml::PutDouble(w, value);
}

/// Reads a resolution; a value below one step per inch keeps the current one,
/// since every conversion divides by it.
template <class T>
void ReadResolution(const CQN_XmlNode& e, const char* name, T& member)
{
    // The number is read into a local first, so a refused value such as 0 or -5 never reaches the
    // member.
    std::int32_t value = 0;
    if (cutxml::ReadInt(e, name, value) && value >= 1)
        member = static_cast<T>(value);
}

} // namespace

// --- writing -------------------------------------------------------------------------

bool CQN_VeskCutterSettings::WriteModelXml(CQN_XmlWriter& w)
{
    Put(w, "<model n=\"");
    // The key is free text inside an attribute and has to be escaped, or a quote or ampersand in
    // it would break the element.
    cutxml::PutEscaped(w, key_);
    Put(w, "\" >\n");
    PutAttrInt(w, "<settings uid=\"", uid);
    PutAttrInt(w, "\" uix=\"", uix);
    PutAttrInt(w, "\" uiy=\"", uiy);
    PutAttrInt(w, "\" lx=\"", lx);
    PutAttrInt(w, "\" ly=\"", ly);
    PutAttrInt(w, "\" cbw=\"", cbw);
    PutAttrInt(w, "\" cma=\"", cma);
    PutAttrInt(w, "\" box=\"", box);
    PutAttrInt(w, "\" boy=\"", boy);
    PutAttrInt(w, "\" rtox=\"", rtox);
    PutAttrInt(w, "\" rtoy=\"", rtoy);
    PutAttrInt(w, "\" tlsh=\"", tlsh);
    PutAttrBool(w, "\" use_softsp=\"", use_softsp);
    Put(w, "\" cutmode=\"");
    Put(w, WordOf(kCutModeWords, cutmode));
    Put(w, "\" aftercut=\"");
    Put(w, WordOf(kAfterCutWords, aftercut));
    PutAttrDouble(w, "\" aftercut_adv=\"", aftercut_adv);
    PutAttrBool(w, "\" cut_sel=\"", cut_sel);
    PutAttrBool(w, "\" cut_mh=\"", cut_mh);
    PutAttrBool(w, "\" cut_mv=\"", cut_mv);
    // Called while the quote of cut_mv is still open. What an override adds must begin by closing
    // that quote and leave its own last value open, because the next line closes it.
    WriteSettingsXmlExtra(w);
    Put(w, "\">\n");
    WriteToolXml(w);
    WriteRegMarksXml(w);
    WriteConnectionXml(w);
    Put(w, "</settings>\n</model>\n");
    return true;
}

bool CQN_VeskCutterSettings::WriteToolXml(CQN_XmlWriter& w)
{
    // Writes one record as one element. Both forms of offset and overcut go out, steps and code,
    // whichever the preset uses, so the record comes back whole.
    const auto write = [&](const char* element, int holder, CQN_VeskCutterSettingsToolData& d) {
        Put(w, "<");
        Put(w, element);
        PutAttrInt(w, " i=\"", holder);
        Put(w, "\" holder=\"");
        // The letter is not read back: ReadToolXml picks the cut or draw record by the element's
        // name.
        Put(w, d.GetToolKind() == ToolKind::Blade ? "b" : d.GetToolKind() == ToolKind::Pen ? "p" : "");
        PutAttrDouble(w, "\" bl_off=\"", d.bl_off);
        PutAttrInt(w, "\" bl_offi=\"", d.bl_offi);
        PutAttrDouble(w, "\" bl_ov=\"", d.bl_ov);
        PutAttrInt(w, "\" bl_ovi=\"", d.bl_ovi);
        PutAttrInt(w, "\" qi=\"", d.qi);
        PutAttrBool(w, "\" force_cd=\"", d.force_cd);
        PutAttrBool(w, "\" bp_prompt=\"", d.bp_prompt);
        PutAttrInt(w, "\" spc=\"", d.spc);
        PutAttrInt(w, "\" spu=\"", d.spu);
        PutAttrInt(w, "\" prs=\"", d.prs);
        PutAttrInt(w, "\" prsc=\"", d.prsc);
        PutAttrInt(w, "\" multic=\"", d.multic);
        PutAttrInt(w, "\" zdepth0=\"", d.zdepth0);
        PutAttrInt(w, "\" zdepth1=\"", d.zdepth1);
        PutAttrInt(w, "\" sp_plunge=\"", d.sp_plunge);
        PutAttrInt(w, "\" sp_lift=\"", d.sp_lift);
        // The blade depth too, or a depth the user chose on a custom preset
        // would be lost at the next start.
        PutAttrInt(w, "\" bd=\"", d.bd);
        // A record without a preset gets neither attribute, and the reader then leaves the
        // record's preset alone.
        if (CQN_VeskCutMaterialPreset* m = d.GetMaterialPreset()) {
            Put(w, "\" preset_m=\"");
            cutxml::PutEscaped(w, m->name);
            CQN_VeskCutMaterialPresetManager* manager = GetHolderMaterialPresetManager(holder);
            // The flag tells the reader where to look for the name: among the machine's presets or
            // the user's. A user preset may bear the name of a machine preset, so the name alone
            // would not settle it.
            PutAttrBool(w, "\" preset_m_lk=\"", manager != nullptr && manager->IsMachinePreset(m));
        }
        if (CQN_VeskBladePreset* b = d.GetBladePreset()) {
            Put(w, "\" preset_h=\"");
            cutxml::PutEscaped(w, b->name);
            CQN_VeskBladePresetManager* manager = GetHolderBladePresetManager(holder);
            PutAttrBool(w, "\" preset_h_lk=\"", manager != nullptr && manager->IsMachinePreset(b));
        }
        Put(w, "\" />");
    };
    for (int i = 0; i < tool_holder_count; ++i) {
        if (toolData_.IsEmpty())
            break;
        // The bound matters because GetCutEntry and GetDrawEntry answer an index beyond their list
        // with the first record, which would write holder 0's values under another holder's
        // number. Both records are written whatever the holder's present kind.
        if (i < toolData_.HolderCount()) {
            write("tool", i, *toolData_.GetCutEntry(i));
            write("tool_draw", i, *toolData_.GetDrawEntry(i));
        }
    }
    return true;
}

namespace {

/// One mark set's common element, under the given name.
void WriteMarkSetXml(CQN_XmlWriter& w, std::string_view name, const CQN_VeskRegMarksBase& marks)
{
    // The attributes are the same for either element name, so ReadMarkSetXml can read both. An
    // attribute added here needs its counterpart there.
    Put(w, "<");
    Put(w, name);
    Put(w, " t=\"");
    Put(w, MarkLayoutWord(marks.GetLayoutType()));
    Put(w, "\" ot=\"");
    Put(w, WordOf(kOffsetLetters, marks.GetOffsetType()));
    PutAttrDouble(w, "\" thick=\"", marks.GetThickness());
    PutAttrDouble(w, "\" size=\"", marks.GetSize());
    PutAttrDouble(w, "\" margin=\"", marks.GetMargin());
    PutAttrInt(w, "\" sens=\"", marks.GetSensitivity());
    PutAttrBool(w, "\" bsegx=\"", marks.GetSegmentsX());
    PutAttrBool(w, "\" bsegy=\"", marks.GetSegmentsY());
    PutAttrDouble(w, "\" segx=\"", marks.GetSegmentSpacingX());
    PutAttrDouble(w, "\" segy=\"", marks.GetSegmentSpacingY());
    PutAttrBool(w, "\" segsec=\"", marks.GetSegSec());
    PutAttrBool(w, "\" bcode=\"", marks.IsBarcodeEnabled());
    Put(w, "\" bcoden=\"");
    cutxml::PutUInt(w, marks.GetBarcodeNumber());
    Put(w, "\" bcodes=\"");
    cutxml::PutEscaped(w, marks.GetBarcodeText());
    Put(w, "\" />\n");
}

} // namespace

bool CQN_VeskCutterSettings::WriteRegMarksXml(CQN_XmlWriter& w)
{
    // A model without marks writes nothing and still answers true, since this is no failure.
    CQN_VeskRegMarksBase* marks = GetStoredRegMarks();
    if (marks == nullptr)
        return true;
    WriteMarkSetXml(w, "regmarks", *marks);
    // The sheet-edge sets keep their edge margins and shown flag in an element
    // of their own, which follows the common one.
    if (const auto* sheet = dynamic_cast<const CQN_VeskRegMarksSheetFamily*>(marks))
        if (!sheet->WriteXml(w))
            return false;
    // A model with two sets keeps the one its layout does not choose in an
    // element of its own, which a reader without it passes over.
    if (const CQN_VeskRegMarksBase* other = GetOtherRegMarks())
        WriteMarkSetXml(w, "regmarks_other", *other);
    return true;
}

bool CQN_VeskCutterSettings::WriteConnectionXml(CQN_XmlWriter& w)
{
    Put(w, "<connection baud=\"");
    cutxml::PutUInt(w, comm.baud);
    Put(w, "\" last=\"");
    // Kind 6 has an empty word, so a last connection of that kind leaves no trace here and the
    // reader keeps the value it has.
    Put(w, WordOf(kLastWords, last_kind));
    Put(w, "\" cmd_lang=\"");
    Put(w, WordOf(kLanguageWords, cmd_lang));
    Put(w, "\" comm_sp=\"");
    Put(w, WordOf(kCommSpeedLetters, comm_sp));
    Put(w, "\" crv_res=\"");
    Put(w, WordOf(kCurveLetters, crv_res));
    PutAttrInt(w, "\" p2c_regmark=\"", p2c_regmark);
    PutAttrInt(w, "\" score_pr=\"", score_pr);
    PutAttrBool(w, "\" use_move_sp=\"", use_move_sp);
    PutAttrInt(w, "\" move_spv=\"", move_spv);
    PutAttrBool(w, "\" use_simple_sp=\"", use_simple_sp);
    PutAttrInt(w, "\" jog_n=\"", jog_n);
    PutAttrInt(w, "\" jog_f=\"", jog_f);
    Put(w, "\" >\n");
    for (const ConnChild& child : kConnChildren) {
        // Ports the model does not have are left out. Each port writes its own content inside the
        // named element, where ReadDevPortXml looks for it.
        if (!connection_kinds.Has(child.bit))
            continue;
        Put(w, "<");
        Put(w, child.name);
        Put(w, ">");
        PortFor(child.kind).WriteXml(w);
        Put(w, "</");
        Put(w, child.name);
        Put(w, ">");
    }
    Put(w, "</connection>\n");
    return true;
}

// --- reading --------------------------------------------------------------------------

bool CQN_VeskCutterSettings::ReadModelXml(const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    // Only the settings child is read, and the model's name is not compared with key_. The caller
    // has to pass the element that belongs to this model.
    cutxml::ForEachChild(*element, [&](const CQN_XmlNode& child) {
        if (cutxml::Name(child) == "settings")
            ReadSettingsXml(&child);
    });
    return true;
}

bool CQN_VeskCutterSettings::ReadSettingsXml(const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    const CQN_XmlNode& e = *element;
    // These three go through ReadResolution because later conversions divide by them; the lengths
    // and offsets that follow may be zero or negative and are taken as they stand.
    ReadResolution(e, "uid", uid);
    ReadResolution(e, "uix", uix);
    ReadResolution(e, "uiy", uiy);
    cutxml::ReadInt(e, "lx", lx);
    cutxml::ReadInt(e, "ly", ly);
    cutxml::ReadInt(e, "cbw", cbw);
    cutxml::ReadInt(e, "cma", cma);
    cutxml::ReadInt(e, "box", box);
    cutxml::ReadInt(e, "boy", boy);
    cutxml::ReadInt(e, "rtox", rtox);
    cutxml::ReadInt(e, "rtoy", rtoy);
    cutxml::ReadInt(e, "tlsh", tlsh);
    cutxml::ReadBool(e, "use_softsp", use_softsp);
    // A missing, empty or unknown word gives no index, and the current mode stays.
    if (auto mode = IndexOfWord(kCutModeWords, cutxml::Attr(e, "cutmode")))
        cutmode = *mode;
    if (auto action = IndexOfWord(kAfterCutWords, cutxml::Attr(e, "aftercut"))) {
        // A stored advance_rewind becomes plain advance on a model that does not allow it. The
        // comparison relies on the AfterCut values being the positions in kAfterCutWords.
        if (*action == static_cast<int>(AfterCut::AdvanceRewind) && !advance_rewind_allowed)
            aftercut = static_cast<std::int32_t>(AfterCut::Advance);
        else
            aftercut = *action;
    }
    cutxml::ReadDouble(e, "aftercut_adv", aftercut_adv);
    cutxml::ReadBool(e, "cut_sel", cut_sel);
    cutxml::ReadBool(e, "cut_mh", cut_mh);
    cutxml::ReadBool(e, "cut_mv", cut_mv);
    ReadSettingsXmlExtra(e);

    // The layout choice may pick between two mark sets: take it from the
    // connection element before the mark values are read, so that they land
    // in the set the layout chooses.
    cutxml::ForEachChild(e, [&](const CQN_XmlNode& child) {
        if (cutxml::Name(child) == "connection")
            cutxml::ReadInt(child, "p2c_regmark", p2c_regmark);
    });
    // Children are handled in file order and unknown names are passed over. The second argument of
    // ReadToolXml is 0 for the cut record and 1 for the draw record.
    cutxml::ForEachChild(e, [&](const CQN_XmlNode& child) {
        const std::string_view name = cutxml::Name(child);
        if (name == "tool")
            ReadToolXml(child, 0);
        else if (name == "tool_draw")
            ReadToolXml(child, 1);
        else if (name == "regmarks")
            ReadRegMarksXml(child);
        else if (name == "regmarks_other") {
            // A model with a single mark set has no other set, and the element is ignored.
            if (CQN_VeskRegMarksBase* other = GetOtherRegMarks())
                ReadMarkSetXml(child, other);
        } else if (name == "regmarks_silhouette") {
            // The stored set is the one the layout chose above. If it is not of the sheet family,
            // the edge values have nowhere to go and are skipped.
            if (auto* sheet = dynamic_cast<CQN_VeskRegMarksSheetFamily*>(GetStoredRegMarks()))
                sheet->ReadXml(child);
        } else if (name == "connection")
            ReadConnectionXml(&child);
    });
    return true;
}

bool CQN_VeskCutterSettings::ReadToolXml(const CQN_XmlNode& e, int kind)
{
    std::int32_t holder = 0;
    // Without a holder number there is no telling which record the values belong to, so the
    // element is dropped before anything changes.
    if (!cutxml::ReadInt(e, "i", holder))
        return false;
    CQN_VeskCutterSettingsToolData* data = kind == 1 ? GetDrawToolData(holder) : GetCutToolData(holder);
    if (data == nullptr)
        return false;
    CQN_VeskCutterSettingsToolData& d = *data;
    cutxml::ReadDouble(e, "bl_off", d.bl_off);
    cutxml::ReadInt(e, "bl_offi", d.bl_offi);
    cutxml::ReadDouble(e, "bl_ov", d.bl_ov);
    cutxml::ReadInt(e, "bl_ovi", d.bl_ovi);
    cutxml::ReadInt(e, "qi", d.qi);
    cutxml::ReadBool(e, "force_cd", d.force_cd);
    cutxml::ReadBool(e, "bp_prompt", d.bp_prompt);

    // The custom preset of the first holder always follows the stored values.
    CQN_VeskCutMaterialPresetManager* first = GetHolderMaterialPresetManager(0);
    if (first != nullptr) {
        CQN_VeskCutMaterialPreset& custom = d.GetToolKind() == ToolKind::Pen ? first->CustomDraw() : first->CustomCut();
        // A stored 0 means no value of its own, so the record takes the custom preset's; then the
        // custom preset takes the result. With a custom speed of 30, spc 0 leaves both at 30 and
        // spc 12 makes both 12. Holders of one kind share this custom preset, so the element read
        // last decides its values.
        const auto follow = [&](const char* attr, std::int32_t& value, std::int32_t& customValue) {
            std::int32_t read = 0;
            if (!cutxml::ReadInt(e, attr, read))
                return;
            value = read != 0 ? read : customValue;
            customValue = value;
        };
        follow("spc", d.spc, custom.speed);
        follow("spu", d.spu, custom.upSpeed);
        follow("prs", d.prs, custom.pressure);
        follow("prsc", d.prsc, custom.secondPressure);
    }
    cutxml::ReadInt(e, "multic", d.multic);
    cutxml::ReadInt(e, "zdepth0", d.zdepth0);
    cutxml::ReadInt(e, "zdepth1", d.zdepth1);
    cutxml::ReadInt(e, "sp_plunge", d.sp_plunge);
    cutxml::ReadInt(e, "sp_lift", d.sp_lift);
    cutxml::ReadInt(e, "bd", d.bd);

    // What was read, so that a record saved on a custom preset keeps it.
    const CQN_VeskCutterSettingsToolData saved = d;

    bool customMaterial = false;
    const auto materialName = cutxml::WideAttr(e, "preset_m");
    const auto materialLocked = cutxml::Attr(e, "preset_m_lk");
    // Name and flag are both needed. If either is missing, no preset is looked up and the values
    // read above stand as they are.
    if (materialName && !materialName->IsEmpty() && materialLocked) {
        CQN_VeskCutMaterialPresetManager* manager = GetHolderMaterialPresetManager(holder);
        if (manager != nullptr) {
            // A set flag searches the machine and custom presets, a clear one the user's. If that
            // list has no such name, a second search by name follows before giving up.
            CQN_VeskCutMaterialPreset* found = cutxml::ParseTrue(*materialLocked)
                                                   ? manager->FindMachineOrCustomByName(*materialName, nullptr)
                                                   : manager->FindUserByName(*materialName, nullptr);
            if (found == nullptr)
                found = manager->FindByName(*materialName, 0x10);
            // The choice goes through the manager's current preset so that manager and record
            // agree. A name found nowhere falls back to the preset at position 0.
            if (found != nullptr)
                manager->SetCurrentPreset(found);
            else
                manager->SelectPresetByIndex(0);
            customMaterial = manager->Current()->custom;
            // This writes the preset's values over those just read, and may set a blade as well.
            // For a preset that is not custom the preset's values win over the saved ones; for a
            // custom one the last block puts the saved ones back.
            d.SetMaterialPreset(manager->Current());
        }
    }
    bool customBlade = false;
    const auto bladeName = cutxml::WideAttr(e, "preset_h");
    const auto bladeLocked = cutxml::Attr(e, "preset_h_lk");
    // Must come after the material preset, which may have set a blade by its holder name: the
    // blade saved with the record has the last word.
    if (bladeName && !bladeName->IsEmpty() && bladeLocked) {
        CQN_VeskBladePresetManager* manager = GetHolderBladePresetManager(holder);
        if (manager != nullptr) {
            CQN_VeskBladePreset* found = cutxml::ParseTrue(*bladeLocked) ? manager->FindByName(*bladeName, nullptr)
                                                                         : manager->FindUserByName(*bladeName, nullptr);
            // A name that is not among the user's presets is accepted only if it belongs to one of
            // the two custom presets. A machine preset of the same name is not taken for a user's.
            if (found == nullptr) {
                CQN_VeskBladePreset* named = manager->FindByName(*bladeName, nullptr);
                if (named == &manager->CustomCut() || named == &manager->CustomDraw())
                    found = named;
            }
            // The fallback is the position equal to the number of machine presets, not position 0
            // as for materials.
            if (found != nullptr)
                manager->SetCurrentPreset(found);
            else
                manager->SelectPresetByIndex(manager->GetMachinePresetCount());
            CQN_VeskBladePreset* current = manager->Current();
            // The custom blades are recognised by address, as the manager holds exactly one for
            // cutting and one for drawing.
            customBlade = current == &manager->CustomCut() || current == &manager->CustomDraw();
            d.SetBladePreset(current);
        }
    }
    // Suppose bl_off was saved as 10 and the custom blade holds 8: SetBladePreset has just made it
    // 8, and the copy below makes it 10 again. One custom preset of the two is enough to restore
    // the whole record.
    if (customMaterial || customBlade) {
        // A record saved on a custom preset comes back with every saved value;
        // the presets only say where it stands.
        CQN_VeskCutMaterialPreset* material = d.GetMaterialPreset();
        // Both pointers are fetched before the copy, since `saved` was taken before the lookups
        // and would bring back the old ones.
        CQN_VeskBladePreset* blade = d.GetBladePreset();
        // What the blade preset says of its blade stays.
        const ToolKind kindNow = d.GetToolKind();
        const bool bladeFlag = d.blade_flag;
        const std::int32_t bladeKind = d.blade_kind;
        // Copies every field, including kind, blade flag, blade kind and preset pointers, which is
        // why those are put back one by one afterwards.
        d.CopyFrom(saved);
        d.SetToolKind(kindNow);
        d.blade_flag = bladeFlag;
        d.blade_kind = bladeKind;
        // Only the pointers are set. SetMaterialPreset or SetBladePreset would apply the presets'
        // values again and undo the copy.
        d.AttachPresets(material, blade);
    }
    return true;
}

bool CQN_VeskCutterSettings::ReadRegMarksXml(const CQN_XmlNode& e)
{
    if (CQN_VeskRegMarksBase* marks = GetStoredRegMarks())
        ReadMarkSetXml(e, marks);
    return true;
}

void CQN_VeskCutterSettings::ReadMarkSetXml(const CQN_XmlNode& e, CQN_VeskRegMarksBase* marks)
{
    // An unknown layout word is ignored and the set keeps its layout. The same holds for all
    // values below: a setter runs only when its attribute could be read.
    if (auto t = cutxml::Attr(e, "t"))
        if (auto code = MarkLayoutFromWord(*t))
            marks->SetLayoutType(*code);
    if (auto type = IndexOfWord(kOffsetLetters, cutxml::Attr(e, "ot")))
        marks->SetOffsetType(*type);
    // One scratch variable serves several attributes. That works only because each setter is
    // guarded by the result of its own read; without the guard, a missing size would receive the
    // thickness.
    double value = 0;
    if (cutxml::ReadDouble(e, "thick", value))
        marks->SetThickness(value);
    if (cutxml::ReadDouble(e, "size", value))
        marks->SetSize(value);
    if (cutxml::ReadDouble(e, "margin", value))
        marks->SetMargin(value);
    std::int32_t number = 0;
    if (cutxml::ReadInt(e, "sens", number))
        marks->SetSensitivity(number);
    bool flag = false;
    if (cutxml::ReadBool(e, "bsegx", flag))
        marks->SetSegmentsX(flag);
    if (cutxml::ReadBool(e, "bsegy", flag))
        marks->SetSegmentsY(flag);
    if (cutxml::ReadDouble(e, "segx", value))
        marks->SetSegmentSpacingX(value);
    if (cutxml::ReadDouble(e, "segy", value))
        marks->SetSegmentSpacingY(value);
    if (cutxml::ReadBool(e, "segsec", flag))
        marks->SetSegSec(flag);
    if (cutxml::ReadBool(e, "bcode", flag))
        marks->SetBarcodeEnabled(flag);
    std::uint32_t code = 0;
    if (cutxml::ReadUInt(e, "bcoden", code))
        marks->SetBarcodeNumber(code);
    // Presence alone is tested, so a stored empty text clears the barcode text instead of leaving
    // the old one.
    if (auto text = cutxml::WideAttr(e, "bcodes"))
        marks->SetBarcodeText(*text);
}

bool CQN_VeskCutterSettings::ReadConnectionXml(const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    const CQN_XmlNode& e = *element;
    cutxml::ReadUInt(e, "baud", comm.baud);
    if (auto kind = IndexOfWord(kLastWords, cutxml::Attr(e, "last")))
        last_kind = *kind;
    if (auto language = IndexOfWord(kLanguageWords, cutxml::Attr(e, "cmd_lang")))
        cmd_lang = *language;
    if (auto speed = IndexOfWord(kCommSpeedLetters, cutxml::Attr(e, "comm_sp")))
        comm_sp = *speed;
    if (auto curve = IndexOfWord(kCurveLetters, cutxml::Attr(e, "crv_res")))
        crv_res = *curve;
    // ReadSettingsXml has already taken this value ahead of the marks. Reading it again here gives
    // the same number and keeps the method complete for a caller that passes only the connection
    // element.
    cutxml::ReadInt(e, "p2c_regmark", p2c_regmark);
    cutxml::ReadInt(e, "score_pr", score_pr);
    cutxml::ReadBool(e, "use_move_sp", use_move_sp);
    cutxml::ReadInt(e, "move_spv", move_spv);
    cutxml::ReadBool(e, "use_simple_sp", use_simple_sp);
    cutxml::ReadInt(e, "jog_n", jog_n);
    cutxml::ReadInt(e, "jog_f", jog_f);
    cutxml::ForEachChild(e, [&](const CQN_XmlNode& child) {
        const std::string_view name = cutxml::Name(child);
        // Matching goes by name alone. Unlike the writer, it does not ask connection_kinds, so a
        // stored port is read even if the model does not list that connection.
        for (const ConnChild& c : kConnChildren)
            if (name == c.name) {
                ReadDevPortXml(PortFor(c.kind), &child);
                // Leaves only the lambda; the walk goes on with the next child element.
                return;
            }
    });
    return true;
}

bool CQN_VeskCutterSettings::ReadDevPortXml(CQN_DevicePort& port, const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    // The port's data sits one level down, in a devport element; other children are skipped.
    cutxml::ForEachChild(*element, [&](const CQN_XmlNode& child) {
        if (cutxml::Name(child) == "devport")
            port.ReadXml(child);
    });
    return true;
}

// --- registry values ------------------------------------------------------------------

bool CQN_VeskCutterSettings::WriteRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix)
{
    const std::string p = prefix.ToUtf8();
    // Each value's name is the caller's prefix plus a fixed suffix: prefix "abc" gives
    // "abc_cutmode". The prefix must differ between models, or they would overwrite each other.
    // Write results are dropped, so one failed value does not stop the rest, and the answer is
    // true either way.
    const auto name = [&](const char* suffix) { return CQN_WideString(p + suffix); };
    (void)prefs.WriteDword(name("_units_inchx"), uix);
    (void)prefs.WriteDword(name("_units_inchy"), uiy);
    (void)prefs.WriteDword(name("_laser_offsetx"), lx);
    (void)prefs.WriteDword(name("_laser_offsety"), ly);
    (void)prefs.WriteDword(name("_compensation_bladewidth"), cbw);
    (void)prefs.WriteDword(name("_compensation_minangle"), cma);
    (void)prefs.WriteDword(name("_origin_offset_x"), box);
    (void)prefs.WriteDword(name("_origin_offset_y"), boy);
    (void)prefs.WriteDword(name("_rtool_offsetx"), rtox);
    (void)prefs.WriteDword(name("_rtool_offsety"), rtoy);
    (void)prefs.WriteDword(name("_tool_surfaceh"), tlsh);
    // Receives the bare prefix, so an override has to append its own suffixes in the same way and
    // avoid those used here.
    WriteRegistryExtra(prefs, prefix);
    (void)prefs.WriteBool(name("_use_software_speedforce"), use_softsp);
    // A code outside the list writes nothing and the earlier registry value stays, whereas the
    // file gets an empty word in that case. The after-cut action below is treated alike.
    if (cutmode >= 0 && cutmode < static_cast<int>(kCutModeWords.size()))
        (void)prefs.WriteString(name("_cutmode"), CQN_WideString(WordOf(kCutModeWords, cutmode)));
    if (aftercut >= 0 && aftercut < static_cast<int>(kAfterCutWords.size()))
        (void)prefs.WriteString(name("_aftercut"), CQN_WideString(WordOf(kAfterCutWords, aftercut)));
    (void)prefs.WriteDouble(name("_aftercut_advance"), aftercut_adv);
    (void)prefs.WriteBool(name("_cut_selection"), cut_sel);
    (void)prefs.WriteBool(name("_cut_mirrorh"), cut_mh);
    (void)prefs.WriteBool(name("_cut_mirrorv"), cut_mv);
    (void)prefs.WriteDword(name("_comm_baudrate"), comm.baud);
    for (const ConnChild& c : kConnChildren) {
        // This kind is kept out of the registry altogether, here and in the last connection type
        // below; only the file stores its port.
        if (c.kind == ConnKind::SagaArmsServer || !connection_kinds.Has(c.bit))
            continue;
        PortFor(c.kind).SaveAsLastUsed(prefs, prefix);
    }
    const char* last = WordOf(kLastWords, last_kind);
    // An empty word means kind 6 or a code outside the list. It is not written, so the last
    // connection type stored before remains: kind 0 writes "usb", kind 6 leaves the value alone.
    if (*last != '\0' && last_kind != static_cast<int>(ConnKind::SagaArmsServer))
        (void)prefs.WriteString(name("_last_connection_type"), CQN_WideString(last));
    (void)prefs.WriteString(name("_command_lang"), CQN_WideString(WordOf(kLanguageWords, cmd_lang)));
    (void)prefs.WriteDword(name("_p2c_regmarks"), p2c_regmark);
    (void)prefs.WriteDword(name("_scoring_pressurev"), score_pr);
    (void)prefs.WriteDword(name("_preview_speedv"), preview_speed);
    (void)prefs.WriteBool(name("_use_move_speed"), use_move_sp);
    (void)prefs.WriteDword(name("_move_speedv"), move_spv);
    (void)prefs.WriteBool(name("_use_simple_speed_force"), use_simple_sp);
    (void)prefs.WriteString(name("_origin_curve_resolution"), CQN_WideString(WordOf(kCurveRegistryWords, crv_res)));
    (void)prefs.WriteString(name("_comm_speed"), CQN_WideString(WordOf(kCommSpeedRegistryWords, comm_sp)));
    (void)prefs.WriteDword(name("_jog_normal"), jog_n);
    (void)prefs.WriteDword(name("_jog_fast"), jog_f);
    return true;
}
