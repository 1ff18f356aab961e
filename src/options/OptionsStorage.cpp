// Reading and writing the options record in the user's settings file. Every
// plain value is one row of a table that names the value, its type and the
// field it fills; the rows run in the order of the load, and the save writes
// the same rows. Values with their own rules (the old mat form, passwords,
// window rectangles, lists, folders) have their own code below.
//
// Reading never invents a value: a missing value, one of the wrong size or
// an unknown word leaves its field as it was (with the few exceptions noted).

#include "options/AppOptions.h"
#include "options/ShippedDefaults.h"

#include "foundation/crypto/SealedBuffer.h"
#include "foundation/prefs/PrefsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <span>

using O = CQN_VeskAppOptions;
using R = CQN_RhinestoneOptions;

namespace {

// Lists read from the file never drive more steps than this.
constexpr std::int32_t kMaxStoredListCount = 65536;

// Both counts go into the key derivation. Another number gives another key, and passwords sealed
// in existing settings files would no longer open.
constexpr std::uint32_t kTabletKeyIterations = 100;
constexpr std::uint32_t kAccountKeyIterations = 550;

// --- field access through a chain of member pointers -----------------------------

template <auto Member, auto... Rest> constexpr auto& Field(auto& object)
{
    // Follows the chain one pointer at a time: Field<&O::rhinestone, &R::spacing>(o) first forms
    // o.rhinestone, then calls itself with the rest and ends at o.rhinestone.spacing. The
    // constness of the object carries through, so the savers get a read-only reference and the
    // loaders a writable one.
    if constexpr (sizeof...(Rest) == 0)
        return object.*Member;
    else
        return Field<Rest...>(object.*Member);
}

using LoadFn = void (*)(O&, CQN_PrefsManager&, const char16_t*);
using SaveFn = void (*)(const O&, CQN_PrefsManager&, const char16_t*);

// One stored value. The functions are template instantiations with the field built in, so a row
// needs no offset or type code, and values of different types can stand in one table and be
// handled by the same loop.
struct Row
{
    // Used for reading and writing alike. After a rename, the value stored under the old name is
    // no longer found and the field keeps its default.
    const char16_t* name;
    LoadFn load;
    SaveFn save;
};

// --- the value types ---------------------------------------------------------------

template <auto... M> void LoadFlag(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // Read into a local first: the field changes after a successful read, whatever ReadBool leaves
    // in its argument on failure. LoadInt and LoadText work the same way.
    bool value = false;
    if (p.ReadBool(name, value))
        Field<M...>(o) = value;
}
template <auto... M> void SaveFlag(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    p.WriteBool(name, Field<M...>(o));
}

template <auto... M> void LoadInt(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    std::int32_t value = 0;
    if (p.ReadDword(name, value))
        Field<M...>(o) = value;
}
template <auto... M> void SaveInt(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // The stored form is a signed 32-bit number, whatever integer type the field itself has.
    p.WriteDword(name, std::int32_t(Field<M...>(o)));
}

/// A real counts only when it is stored as exactly eight bytes.
bool ReadReal(CQN_PrefsManager& p, const CQN_WideString& name, double& value)
{
    // The bytes go into a local, so a stored value of four bytes, say, cannot leave half a number
    // in the caller's variable. The caller's value changes only once the size has been checked.
    double read = 0;
    if (p.ReadBinary(name, &read, sizeof read) != sizeof read)
        return false;
    value = read;
    return true;
}

template <auto... M> void LoadReal(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // The result can be ignored because ReadReal leaves the field alone when it fails. It binds
    // the field as `double&`, so a Real row for a float field does not compile.
    ReadReal(p, name, Field<M...>(o));
}
template <auto... M> void SaveReal(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    p.WriteDouble(name, Field<M...>(o));
}

template <auto... M> void LoadText(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    CQN_WideString text;
    if (p.ReadString(name, text))
        Field<M...>(o) = std::move(text);
}
template <auto... M> void SaveText(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    p.WriteString(name, Field<M...>(o));
}

template <auto... M> void LoadColour(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // The field itself is handed over here, without a local in between, so what happens to it on a
    // missing value is up to ReadColor.
    p.ReadColor(name, Field<M...>(o));
}
template <auto... M> void SaveColour(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    p.WriteColor(name, Field<M...>(o));
}

/// A 0x00BBGGRR colour: its RGB components only; mode and opacity stay.
template <auto... M> void LoadRgb(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    std::uint32_t value = 0;
    if (!p.ReadDword(name, value))
        return;
    // Red sits in the lowest byte. A stored 0x000080FF gives red 255/255 = 1, green 128/255, about
    // 0.502, and blue 0.
    CQN_Color& colour = Field<M...>(o);
    colour.red = double(value & 0xFF) / 255;
    colour.green = double((value >> 8) & 0xFF) / 255;
    colour.blue = double((value >> 16) & 0xFF) / 255;
}
template <auto... M> void SaveRgb(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // Works on a copy, so the conversion cannot touch the record, which is const here.
    CQN_Color colour = Field<M...>(o);
    p.WriteDword(name, colour.ToColorRef());
}

// Word values: the word at index i stands for code i.
using Words = std::span<const char16_t* const>;

// With kUnitWords, "mm" gives 1, while "MM" or "mm " gives -1. The callers must test for -1 before
// they turn the index into a code.
int WordIndex(Words words, const CQN_WideString& text)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        if (text.View() == words[i]) // exactly: case and length count
            return int(i);
    return -1;
}

/// With `ResetUnknown`, a word that is not listed sets code 0.
template <const auto& WordList, bool ResetUnknown, auto... M>
void LoadWord(O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // A missing value returns before `ResetUnknown` is looked at, so even a WordOrFirst row keeps
    // its field when nothing is stored. With a stored "x", which neither list contains, `uimode`
    // stays as it was but `trace_m` becomes code 0.
    CQN_WideString text;
    if (!p.ReadString(name, text))
        return;
    auto& field = Field<M...>(o);
    const int index = WordIndex(WordList, text);
    if (index >= 0)
        field = std::remove_reference_t<decltype(field)>(index);
    else if (ResetUnknown)
        field = std::remove_reference_t<decltype(field)>(0);
}
template <const auto& WordList, bool ResetUnknown, auto... M>
void SaveWord(const O& o, CQN_PrefsManager& p, const char16_t* name)
{
    // The unsigned cast turns a negative code into a huge number, so the one comparison below
    // catches codes on both sides of the list.
    const auto code = std::size_t(Field<M...>(o));
    if (code < std::size(WordList)) // a code without a word leaves the stored word
        p.WriteString(name, WordList[code]);
}

// The builders below pair the load and save functions for one field, so that a table line states
// the field and its stored name and the two directions cannot drift apart in type.
template <auto... M> constexpr Row Flag(const char16_t* name)
{
    return {name, &LoadFlag<M...>, &SaveFlag<M...>};
}
template <auto... M> constexpr Row Int(const char16_t* name)
{
    return {name, &LoadInt<M...>, &SaveInt<M...>};
}
template <auto... M> constexpr Row Real(const char16_t* name)
{
    return {name, &LoadReal<M...>, &SaveReal<M...>};
}
template <auto... M> constexpr Row Text(const char16_t* name)
{
    return {name, &LoadText<M...>, &SaveText<M...>};
}
template <auto... M> constexpr Row Colour(const char16_t* name)
{
    return {name, &LoadColour<M...>, &SaveColour<M...>};
}
template <auto... M> constexpr Row Rgb(const char16_t* name)
{
    return {name, &LoadRgb<M...>, &SaveRgb<M...>};
}
template <const auto& WordList, auto... M> constexpr Row Word(const char16_t* name)
{
    return {name, &LoadWord<WordList, false, M...>, &SaveWord<WordList, false, M...>};
}
// Differs from Word in loading alone: a word that is not in the list selects the first entry.
// Saving is the same for both.
template <const auto& WordList, auto... M> constexpr Row WordOrFirst(const char16_t* name)
{
    return {name, &LoadWord<WordList, true, M...>, &SaveWord<WordList, true, M...>};
}

// In these lists the position of a word is its code. Inserting or moving a word would make
// settings that are already saved load as a different choice, so a new word belongs at the end,
// with the matching code in the field's type.
constexpr const char16_t* kUiModeWords[] = {u"s", u"p"};
constexpr const char16_t* kDistributeWords[] = {u"p", u"s", u"b"};
constexpr const char16_t* kGripWords[] = {u"basic", u"adv"};
constexpr const char16_t* kDropperWords[] = {u"sf", u"f", u"s"};
constexpr const char16_t* kDxfUnitWords[] = {u"a", u"i", u"m"};
// The index runs from the largest enlargement to the largest reduction, which puts "1_1" at code
// 4, not 0.
constexpr const char16_t* kDxfScaleWords[] = {u"10_1", u"8_1", u"4_1", u"2_1", u"1_1",
                                              u"1_2",  u"1_4", u"1_8", u"1_10"};
constexpr const char16_t* kTraceWords[] = {u"m", u"c", u"cs"};
constexpr const char16_t* kJobModeWords[] = {u"s", u"m"};
constexpr const char16_t* kColorSourceWords[] = {u"f", u"s"};
constexpr const char16_t* kJobOrderWords[] = {u"n", u"p"};
constexpr const char16_t* kCutSortWords[] = {u"co", u"fo", u"bf", u"fb"};
constexpr const char16_t* kAdjustWords[] = {u"mp", u"m", u"p"};
constexpr const char16_t* kScatterWords[] = {u"c", u"e", u"r"};
constexpr const char16_t* kDecayWords[] = {u"p", u"c"};
// Shared by the current mat's `last_mat_units` and the `matUnits` of the saved layouts, so a
// change here affects both.
constexpr const char16_t* kUnitWords[] = {u"inch", u"mm", u"cm"};
// In the order of MatOrientation, with Horizontal 0 and Vertical 1. The layouts use these words;
// the current mat's `last_mat_orientation` is stored as a flag in kMatRows.
constexpr const char16_t* kOrientationWords[] = {u"h", u"v"};

// Load steps 2 to 5, in their order. `fx_auto_update_preview` and
// `fx_auto_update` are one field: the later read wins.
const Row kMainRows[] = {
    Flag<&O::auto_scale_mat_to_fit_window>(u"auto_scale_mat_to_fit_window"),
    Flag<&O::shortcut_warn>(u"shortcut_warn"),
    Flag<&O::first_run>(u"first_run"),
    Flag<&O::show_first_calibrate_warning>(u"show_first_calibrate_warning"),
    Flag<&O::show_hints>(u"show_hints"),
    Flag<&O::show_font_menu_sample>(u"show_font_menu_sample"),
    Int<&O::last_colorpick_cmode>(u"last_colorpick_cmode"),
    Flag<&O::show_toolbar>(u"show_toolbar"),
    Flag<&O::show_statusbar>(u"show_statusbar"),
    Flag<&O::embed_image_vskf>(u"embed_image_vskf"),
    Flag<&O::trace_prompt_continue>(u"trace_prompt_continue"),
    Flag<&O::show_pagebar>(u"show_pagebar"),
    Flag<&O::show_projectbar>(u"show_projectbar"),
    Flag<&O::old_font_scan>(u"old_font_scan"),
    Flag<&O::recover_crash>(u"recover_crash"),
    Flag<&O::show_rulers>(u"show_rulers"),
    Flag<&O::show_grid>(u"show_grid"),
    Flag<&O::show_guidelines>(u"show_guidelines"),
    Flag<&O::show_mat_cake_circles>(u"show_mat_cake_circles"),
    Real<&O::user_grid_hdistance>(u"user_grid_hdistance"),
    Int<&O::user_grid_hsubdivisions>(u"user_grid_hsubdivisions"),
    Flag<&O::outlines_only>(u"outlines_only"),
    Flag<&O::print_outlines_only>(u"print_outlines_only"),
    Flag<&O::doc_show_print_margins>(u"doc_show_print_margins"),
    Flag<&O::doc_show_reg_marks>(u"doc_show_reg_marks"),
    Word<kUiModeWords, &O::uimode>(u"uimode"),
    Flag<&O::align_obj_page>(u"align_obj_page"),
    Word<kDistributeWords, &O::distribute_obj_to>(u"distribute_obj_to"),
    Flag<&O::use_mat_bg_color>(u"use_mat_bg_color"),
    Flag<&O::fill_closed_only>(u"fill_closed_only"),
    Flag<&O::scale_stroke>(u"scale_stroke"),
    Flag<&O::import_flat>(u"import_flat"),
    Word<kDxfUnitWords, &O::import_dxf_units>(u"import_dxf_units"),
    Word<kDxfScaleWords, &O::import_dxf_scale>(u"import_dxf_scale"),

    Flag<&O::show_preview_pen_colors>(u"show_preview_pen_colors"),
    Flag<&O::show_preview_reg_marks>(u"show_preview_reg_marks"),
    Flag<&O::show_preview_print_margins>(u"show_preview_print_margins"),
    Flag<&O::show_preview_nodes>(u"show_preview_nodes"),
    Flag<&O::show_preview_cut>(u"show_preview_cut"),
    Flag<&O::show_preview_draw>(u"show_preview_draw"),
    Flag<&O::show_preview_score>(u"show_preview_score"),
    Flag<&O::show_preview_print>(u"show_preview_print"),
    Int<&O::preview_window_x>(u"preview_window_x"),
    Int<&O::preview_window_y>(u"preview_window_y"),
    Flag<&O::fx_auto_update>(u"fx_auto_update_preview"),
    Flag<&O::spooler_remove_after_done>(u"spooler_remove_after_done"),
    Flag<&O::cut_connection_check>(u"cut_connection_check"),
    Flag<&O::display_full_settings_path>(u"display_full_settings_path"),
    Flag<&O::check_software_updates>(u"check_software_updates"),
    Flag<&O::always_overwrite>(u"always_overwrite"),
    Flag<&O::auto_prop_tabs>(u"auto_prop_tabs"),
    Flag<&O::keep_drag_objects_on_mat>(u"keep_drag_objects_on_mat"),
    Flag<&O::keep_proportions_by_default>(u"keep_proportions_by_default"),
    Flag<&O::keep_proportions_free_transform>(u"keep_proportions_free_transform"),
    Real<&O::default_shadow_size>(u"default_shadow_size"),
    Flag<&O::auto_simplify>(u"auto_simplify"),
    Int<&O::auto_simplify_thresh>(u"auto_simplify_thresh"),
    Flag<&O::simplify_show_nodes>(u"simplify_show_nodes"),
    Int<&O::simplify_thresh>(u"simplify_thresh"),
    Real<&O::angle_constrain>(u"angle_constrain"),
    Real<&O::nudge_increment>(u"nudge_increment"),
    Real<&O::arrow_key_increment>(u"arrow_key_increment"),
    Int<&O::workspace_alpha_fill>(u"workspace_alpha_fill"),
    Flag<&O::disable_quicktime>(u"disable_quicktime"),
    Flag<&O::warn_too_many_fonts>(u"warn_too_many_fonts"),
    Flag<&O::show_svg_preview>(u"show_svg_preview"),
    Flag<&O::show_svg_preview_outlines>(u"show_svg_preview_outlines"),
    Flag<&O::show_vskf_preview>(u"show_vskf_preview"),
    Flag<&O::disable_open_preview>(u"disable_open_preview"),
    Real<&O::touch_thresh>(u"touch_thresh"),
    Int<&O::svg_dpi>(u"svg_dpi"),
    Colour<&O::last_fillcolor>(u"last_fillcolor"),
    Colour<&O::last_strokecolor>(u"last_strokecolor"),

    Int<&O::export_dpi>(u"export_dpi"),
    Flag<&O::export_svg_ds>(u"export_svg_ds"),
    Flag<&O::export_pdf_vw>(u"export_pdf_vw"),
    Flag<&O::export_reg_marks>(u"export_reg_marks"),
    Flag<&O::export_selection>(u"export_selection"),
    Flag<&O::export_bg_transparent>(u"export_bg_transparent"),
    Rgb<&O::export_bg_color>(u"export_bg_color"),
    Flag<&O::export_crop>(u"export_crop"),
    Real<&O::export_crop_bx>(u"export_crop_bx"),
    Real<&O::export_crop_by>(u"export_crop_by"),
    Flag<&O::export_drop_shadow>(u"export_drop_shadow"),
    Flag<&O::export_drop_shadow_layers>(u"export_drop_shadow_layers"),
    Rgb<&O::export_drop_shadow_color>(u"export_drop_shadow_color"),
    Real<&O::export_drop_shadow_x>(u"export_drop_shadow_x"),
    Real<&O::export_drop_shadow_y>(u"export_drop_shadow_y"),
    Real<&O::export_drop_shadow_blur>(u"export_drop_shadow_blur"),
    Real<&O::export_drop_shadow_opacity>(u"export_drop_shadow_opacity"),
    Flag<&O::show_cut_data_sent_window>(u"show_cut_data_sent_window"),
    Word<kGripWords, &O::grip_mode>(u"grip_mode"),
    Word<kDropperWords, &O::dropper_sample>(u"dropper_sample"),
    Real<&O::path_offset_inch>(u"path_offset_inch"),
    Real<&O::path_offset_miter>(u"path_offset_miter"),
    Flag<&O::path_offset_inset>(u"path_offset_inset"),
    Int<&O::path_offset_type>(u"path_offset_type"),
    Real<&O::roundedcorner_radius>(u"roundedcorner_radius"),
    Real<&O::linefill_spacing>(u"linefill_spacing"),
    Real<&O::linefill_angle>(u"linefill_angle"),
    Int<&O::linefill_crosshatch>(u"linefill_crosshatch"),
    Flag<&O::linefill_alternate>(u"linefill_alternate"),
    Flag<&O::linefill_original>(u"linefill_original"),
    Flag<&O::draw_bez_constrain>(u"draw_bez_constrain"),
    Flag<&O::draw_shape_constain>(u"draw_shape_constain"),
    Flag<&O::crop_selection>(u"crop_selection"),
    Real<&O::freehand_smooth>(u"freehand_smooth"),
    Int<&O::brush_shape>(u"brush_shape"),
    Real<&O::brush_thick>(u"brush_thick"),
    Int<&O::erase_shape>(u"erase_shape"),
    Real<&O::erase_thick>(u"erase_thick"),
    Flag<&O::erase_keep_closed>(u"erase_keep_closed"),
    Real<&O::stencil_width>(u"stencil_width"),
    Flag<&O::stencil_neg>(u"stencil_neg"),
    Int<&O::shape_star_pts>(u"shape_star_pts"),
    Real<&O::shape_star_radius>(u"shape_star_radius"),
    Int<&O::shape_poly_corners>(u"shape_poly_corners"),
    Real<&O::shape_rrect_radius>(u"shape_rrect_radius"),
    Flag<&O::fx_auto_update>(u"fx_auto_update"),

    Real<&O::rhinestone, &R::stoneSize>(u"rstone_sz"),
    Real<&O::rhinestone, &R::spacing>(u"rstone_sp"),
    Flag<&O::rhinestone, &R::adjustSpacing>(u"rstone_auto_adj_sp"),
    Flag<&O::rhinestone, &R::detectCorners>(u"rstone_det_crn"),
    Int<&O::rhinestone, &R::adjustThreshold>(u"rstone_auto_adj_th"),
    Word<kAdjustWords, &O::rhinestone, &R::adjustType>(u"rstone_auto_adj_typ"),
    Real<&O::rhinestone, &R::outlineSpacing>(u"rstone_ol_sp"),
    Real<&O::rhinestone, &R::fillStoneSize>(u"rstone_sz_F"),
    Real<&O::rhinestone, &R::fillSpacing>(u"rstone_sp_F"),
    Flag<&O::rhinestone, &R::fillAdjustSpacing>(u"rstone_auto_adj_sp_F"),
    Flag<&O::rhinestone, &R::fillDetectCorners>(u"rstone_det_crn_F"),
    Int<&O::rhinestone, &R::fillAdjustThreshold>(u"rstone_auto_adj_th_F"),
    Word<kAdjustWords, &O::rhinestone, &R::fillAdjustType>(u"rstone_auto_adj_typ_F"),
    Real<&O::scatter, &R::stoneSize>(u"rstone_sz_S"),
    Real<&O::scatter, &R::spacing>(u"rstone_sp_S"),
    Flag<&O::scatter, &R::adjustSpacing>(u"rstone_auto_adj_sp_S"),
    Flag<&O::scatter, &R::detectCorners>(u"rstone_det_crn_S"),
    Int<&O::scatter, &R::adjustThreshold>(u"rstone_auto_adj_th_S"),
    Word<kAdjustWords, &O::scatter, &R::adjustType>(u"rstone_auto_adj_typ_S"),
    Real<&O::scatter, &R::scatterLength>(u"rstone_scatter_length_S"),
    Real<&O::scatter, &R::scatterCentreOffset>(u"rstone_scatter_coffset_S"),
    Real<&O::scatter, &R::scatterOffset>(u"rstone_scatter_offset_S"),
    Real<&O::scatter, &R::scatterFade>(u"rstone_scatter_fade_S"),
    Word<kScatterWords, &O::scatter, &R::scatterType>(u"rstone_scatter_typ_S"),
    Word<kDecayWords, &O::scatter, &R::scatterDecayType>(u"rstone_scatter_decay_typ_S"),
    Flag<&O::replace_col_selection>(u"replace_col_selection"),
    Real<&O::fx_wrapper_td>(u"fx_wrapper_td"),
    Real<&O::fx_wrapper_bd>(u"fx_wrapper_bd"),
    Real<&O::fx_wrapper_sh>(u"fx_wrapper_sh"),
    Real<&O::fx_wrapper_x>(u"fx_wrapper_x"),
    Real<&O::fx_wrapper_y>(u"fx_wrapper_y"),
    Real<&O::fx_wrapper_w>(u"fx_wrapper_w"),
    Real<&O::fx_wrapper_h>(u"fx_wrapper_h"),
    Flag<&O::fx_wrapper_at>(u"fx_wrapper_at"),
    Flag<&O::fx_wrapper_kp>(u"fx_wrapper_kp"),
    Flag<&O::cuttiles>(u"cuttiles"),
    Word<kJobModeWords, &O::cutcolor_j>(u"cutcolor_j"),
    Word<kColorSourceWords, &O::cutcolor_c>(u"cutcolor_c"),
    Flag<&O::cutmpreset>(u"cutmpreset"),
    Word<kJobModeWords, &O::cutmpreset_j>(u"cutmpreset_j"),
    Word<kJobOrderWords, &O::cutmpreset_jo>(u"cutmpreset_jo"),
    Word<kCutSortWords, &O::cutsort_sort>(u"cutsort_sort"),
    Real<&O::cutsort_min_roll_inch>(u"cutsort_min_roll_inch"),
    Flag<&O::cusort_keep_cpth>(u"cusort_keep_cpth"),
    Flag<&O::cutsort_inner>(u"cutsort_inner"),
    Flag<&O::cutsort_min_roll>(u"cutsort_min_roll"),
    Flag<&O::cutsort_step>(u"cutsort_step"),
    Int<&O::tool_submenu_delay>(u"tool_submenu_delay"),
    Flag<&O::keep_mat_visible>(u"keep_mat_visible"),
    Flag<&O::remember_last_mat_size>(u"remember_last_mat_size"),
};

// Load step 6, after the older whole-inch mat form.
const Row kMatRows[] = {
    Int<&O::last_mat_xu>(u"last_mat_xu"),
    Int<&O::last_mat_yu>(u"last_mat_yu"),
    Int<&O::last_material_wu>(u"last_material_wu"),
    Int<&O::last_material_hu>(u"last_material_hu"),
    Flag<&O::last_mat_orientation>(u"last_mat_orientation"),
    Real<&O::last_mat_zoom>(u"last_mat_zoom"),
    Text<&O::last_mat_custom>(u"last_mat_custom"),
};
// Kept out of kMatRows because the hook for custom mat sizes runs between the two, in the load and
// in the save.
const Row kMatUnitsRow = Word<kUnitWords, &O::last_mat_units>(u"last_mat_units");

const Row kServerRows[] = {
    Flag<&O::server_pass>(u"server_pass"),
    Flag<&O::autostart_server>(u"autostart_server"),
};

// `trace_m` is the one WordOrFirst row in the tables: an unlisted word sets it to code 0.
const Row kTraceRows[] = {
    WordOrFirst<kTraceWords, &O::trace_m>(u"trace_m"),
    Int<&O::trace_mps>(u"trace_mps"),
    Int<&O::trace_br>(u"trace_br"),
    Int<&O::trace_cr>(u"trace_cr"),
    Int<&O::trace_ds>(u"trace_ds"),
    Real<&O::weed_bo>(u"weed_bo"),
};

const Row kSnapRows[] = {
    Flag<&O::snap_grid>(u"snap_grid"), Flag<&O::snap_obj>(u"snap_obj"),     Flag<&O::snap_objc>(u"snap_objc"),
    Flag<&O::snap_objl>(u"snap_objl"), Flag<&O::snap_guide>(u"snap_guide"),
};

// Calls the rows from first to last. Where two rows fill the same field, their places in the table
// decide the result, so sorting a table by name could change what is loaded.
void LoadRows(std::span<const Row> rows, O& o, CQN_PrefsManager& p)
{
    for (const Row& row : rows)
        row.load(o, p, row.name);
}

// The rows report nothing back, so a caller learns of success or failure from closing the manager.
void SaveRows(std::span<const Row> rows, const O& o, CQN_PrefsManager& p)
{
    for (const Row& row : rows)
        row.save(o, p, row.name);
}

CQN_WideString Name(std::string_view utf8)
{
    return CQN_WideString::FromUtf8(utf8);
}

std::int32_t StoredCount(CQN_PrefsManager& p, const CQN_WideString& name)
{
    // Starts from 0 for a value that is missing. A stored -3 becomes 0 and 100000 becomes 65536,
    // so a damaged count cannot keep start-up in an almost endless loop.
    std::int32_t count = 0;
    p.ReadDword(name, count);
    return std::clamp(count, 0, kMaxStoredListCount);
}

// --- sealed texts ---------------------------------------------------------------------

std::vector<std::uint8_t> Utf16Bytes(const CQN_WideString& text)
{
    // Writes the low byte of each unit first, whatever the byte order of the machine: "A" becomes
    // 41 00 in hexadecimal. No terminator is added. TextOfPlain reads the same order, and the two
    // must stay in step or stored passwords come back garbled.
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text.View()) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    return bytes;
}

/// The text of an opened sealed buffer, which ends at its first zero character.
CQN_WideString TextOfPlain(const SecretBytes& plain)
{
    // Joins the bytes in pairs, low byte first. The bytes 41 00 00 00 42 00 give "A", since the
    // second pair is zero and ends the text. The test on `i + 1` drops a single byte left over at
    // the end instead of reading past the buffer.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < plain.size(); i += 2) {
        const char16_t unit = char16_t(plain[i] | (plain[i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return CQN_WideString(std::move(text));
}

/// Each text from the user's settings, else from the shipped defaults; an
/// empty value counts as none.
CQN_TabletKeyTexts LoadTabletKeyTexts()
{
    CQN_TabletKeyTexts texts;
    // One reader serves both sources. It fills a text only while that text is still empty, so the
    // user's settings win, and password and salt are looked up independently: one can come from
    // the user and the other from the shipped defaults.
    const auto read = [&texts](CQN_PrefsManager& p) {
        if (!p.Open(O::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read))
            return;
        CQN_WideString text;
        if (texts.password.empty() && p.ReadString(u"wi_val_key_password", text))
            texts.password = text.ToUtf8();
        if (texts.salt.empty() && p.ReadString(u"wi_val_key_salt", text))
            texts.salt = text.ToUtf8();
        (void)p.Close();
    };
    CQN_PrefsManager user;
    read(user);
    // The shipped defaults are consulted only when the user's settings left a gap. Their result is
    // ignored because the caller tests IsComplete itself and gets no key when a text is still
    // missing.
    if (!texts.IsComplete())
        (void)ReadShippedDefaults(read);
    return texts;
}

/// Nothing without both key texts: then no password is sealed or opened.
std::optional<SecretBytes> TabletKey(const CQN_TabletKeyTexts& texts)
{
    if (!texts.IsComplete())
        return std::nullopt;
    // The key depends on both texts. If either changes, a `wi_val` sealed earlier no longer opens
    // with the new key.
    return DeriveKeyPbkdf2Sha256(texts.password, texts.salt, kTabletKeyIterations);
}

/// An account's key comes from its user name: the password text is the name
/// in UTF-8 followed by 31 x length + 7 in decimal, the salt 131 x length + 17,
/// the length counted in UTF-16 units. A password opens only with the user
/// name it was stored with.
std::optional<SecretBytes> AccountKey(const CQN_WideString& userName)
{
    // For the five-letter name "abcde" the numbers are 31 x 5 + 7 = 162 and 131 x 5 + 17 = 672, so
    // the key is derived from "abcde162" with the salt "672". These formulas and the UTF-16 length
    // are part of the storage format: changing them shuts out passwords that are already stored.
    const std::size_t length = userName.Length();
    const std::string password = userName.ToUtf8() + std::to_string(31 * length + 7);
    const std::string salt = std::to_string(131 * length + 17);
    return DeriveKeyPbkdf2Sha256(password, salt, kAccountKeyIterations);
}

bool OpenSealed(CQN_PrefsManager& p, const char16_t* name, const std::optional<SecretBytes>& key,
                CQN_WideString& out)
{
    // Covers a missing value, a missing key and a key that is too short in one test, because the
    // next step takes 32 bytes from the key's start.
    const auto sealed = p.ReadBinaryAlloc(name);
    if (!sealed || !key || key->size() < 32)
        return false;
    const auto plain = DecryptSealedBuffer(*sealed, SealKey(key->data(), 32), false);
    if (!plain)
        return false;
    // Reached only after the buffer has opened. With a wrong key, such as one made from another
    // user name, `out` keeps the text it had.
    out = TextOfPlain(*plain);
    return true;
}

bool WriteSealed(CQN_PrefsManager& p, const char16_t* name, const std::optional<SecretBytes>& key,
                 const CQN_WideString& text)
{
    // Each failure returns before WriteBinary, so the sealed value already in the settings stays
    // in place and is not replaced by an empty or partial one.
    if (!key || key->size() < 32)
        return false;
    std::vector<std::uint8_t> sealed;
    const std::vector<std::uint8_t> plain = Utf16Bytes(text);
    if (!EncryptSealedBuffer(SealKey(key->data(), 32), plain, sealed))
        return false;
    return p.WriteBinary(name, sealed.data(), sealed.size());
}

// --- window rectangles ---------------------------------------------------------------

/// Reads left, top, width and height over the rectangle's present values.
void ReadWindowRect(CQN_PrefsManager& p, std::string_view prefix, CQN_WindowRect& rect)
{
    // The file holds a position and a size, while the record holds edges, so the present edges are
    // first turned into a size. With left 10 and right 110, a file that holds just `_x` = 50 gives
    // 50 and 150: the width of 100 is kept and the right edge moves along.
    std::int32_t x = rect.left, y = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
    p.ReadDword(Name(fmt::format("{}_x", prefix)), x);
    p.ReadDword(Name(fmt::format("{}_y", prefix)), y);
    p.ReadDword(Name(fmt::format("{}_w", prefix)), w);
    p.ReadDword(Name(fmt::format("{}_h", prefix)), h);
    rect = {x, y, x + w, y + h};
}

void WriteWindowRect(CQN_PrefsManager& p, std::string_view prefix, const CQN_WindowRect& rect)
{
    // Writes the form ReadWindowRect expects, with the size computed from the edges. Both
    // functions must agree on the four suffixes.
    p.WriteDword(Name(fmt::format("{}_x", prefix)), rect.left);
    p.WriteDword(Name(fmt::format("{}_y", prefix)), rect.top);
    p.WriteDword(Name(fmt::format("{}_w", prefix)), rect.right - rect.left);
    p.WriteDword(Name(fmt::format("{}_h", prefix)), rect.bottom - rect.top);
}

// --- workspace layouts ----------------------------------------------------------------

constexpr const char* kSectionWords[kPropSectionCount] = {"doc",  "pos",    "appearance", "style",
                                                          "text", "layers", "hints"};

// The counterpart of LoadWord for layouts, whose names are put together at run time and so cannot
// stand in a Row table. A missing or unlisted word leaves `code` alone.
template <typename Code>
void ReadLayoutWord(CQN_PrefsManager& p, const CQN_WideString& name, Words words, Code& code)
{
    CQN_WideString text;
    if (p.ReadString(name, text))
        if (const int index = WordIndex(words, text); index >= 0)
            code = Code(index);
}

// The caller passes the endings because they follow the prefix directly: prefix "w0_" with
// "shapesx" gives "w0_shapesx", and prefix "w0_pop_prop_doc" with "x" gives "w0_pop_prop_docx". A
// missing number is expected to leave that member of `box` as it was.
void ReadBox(CQN_PrefsManager& p, const std::string& prefix, const char* x, const char* y, const char* w,
             const char* h, CQN_WindowBox& box)
{
    p.ReadDword(Name(prefix + x), box.x);
    p.ReadDword(Name(prefix + y), box.y);
    p.ReadDword(Name(prefix + w), box.w);
    p.ReadDword(Name(prefix + h), box.h);
}

void WriteBox(CQN_PrefsManager& p, const std::string& prefix, const char* x, const char* y, const char* w,
              const char* h, const CQN_WindowBox& box)
{
    p.WriteDword(Name(prefix + x), box.x);
    p.WriteDword(Name(prefix + y), box.y);
    p.WriteDword(Name(prefix + w), box.w);
    p.WriteDword(Name(prefix + h), box.h);
}

void ReadLayout(CQN_PrefsManager& p, int n, CQN_VeskWorkspaceLayout& layout)
{
    // Layout 0 has names that start with "w0_", layout 1 with "w1_". The index is the layout's
    // place in the list, so WriteLayout and ReadLayout must be given the same numbering.
    const std::string w = fmt::format("w{}_", n);
    CQN_WideString text;
    if (p.ReadString(Name(w + "name"), text))
        layout.name = std::move(text);
    ReadLayoutWord(p, Name(w + "matUnits"), kUnitWords, layout.matUnits);
    ReadLayoutWord(p, Name(w + "matOrientation"), kOrientationWords, layout.matOrientation);
    std::int32_t widthU = 0, heightU = 0;
    // Width and height are taken as a pair. If one is missing, both keep their old values, so a
    // stored width is not combined with a default height. The locals are needed for this, since
    // the first read may succeed and the second fail.
    if (p.ReadDword(Name(w + "matWU"), widthU) && p.ReadDword(Name(w + "matHU"), heightU)) {
        layout.matWidthHundredths = widthU;
        layout.matHeightHundredths = heightU;
    }
    double widthInches = 0, heightInches = 0; // the older form, in inches, wins when present
    // Has to stay below the read of the hundredths, or those would replace it. A stored 12.5 by 24
    // inches becomes 1250 by 2400. Here too both numbers must be present.
    if (ReadReal(p, Name(w + "matW"), widthInches) && ReadReal(p, Name(w + "matH"), heightInches)) {
        layout.matWidthHundredths = std::int32_t(widthInches * 100);
        layout.matHeightHundredths = std::int32_t(heightInches * 100);
    }
    ReadBox(p, w, "shapesx", "shapesy", "shapesw", "shapesh", layout.shapesWindow);
    p.ReadBool(Name(w + "shapesVisible"), layout.shapesVisible);
    ReadBox(p, w, "mainx", "mainy", "mainw", "mainh", layout.mainWindow);
    p.ReadBool(Name(w + "mainmax"), layout.mainMaximized);
    std::int32_t splits = 0;
    if (p.ReadDword(Name(w + "propsplits"), splits)) {
        // Cleared only when a count is stored: without one the layout keeps the splits it was
        // created with. When there is one, the stored entries replace those splits and are not
        // added behind them.
        layout.propSplitSections.clear();
        layout.propSplitHeights.clear();
        splits = std::clamp(splits, 0, kMaxStoredListCount);
        for (int j = 0; j < splits; ++j) {
            std::int32_t value = 0;
            if (p.ReadDword(Name(fmt::format("{}propi{}", w, j)), value))
                layout.propSplitSections.push_back(value);
            if (p.ReadDword(Name(fmt::format("{}proph{}", w, j)), value))
                layout.propSplitHeights.push_back(value);
        }
    }
    // kSectionWords and `poppedOut` are indexed alike, so the order of the words must follow the
    // order of the sections. The name without an ending, as in "w0_pop_prop_doc", holds the flag;
    // the window that belongs to it adds x, y, w or h.
    for (std::size_t s = 0; s < kPropSectionCount; ++s)
        p.ReadBool(Name(w + "pop_prop_" + kSectionWords[s]), layout.poppedOut[s]);
    for (std::size_t s = 0; s < kPropSectionCount; ++s)
        ReadBox(p, w + "pop_prop_" + kSectionWords[s], "x", "y", "w", "h", layout.poppedOutWindow[s]);
}

void WriteLayout(CQN_PrefsManager& p, int n, const CQN_VeskWorkspaceLayout& layout)
{
    const std::string w = fmt::format("w{}_", n);
    // Load tests for this value before it reads a layout and stops at the first index without one.
    // The number itself is not used there, but leaving it out would hide this layout and those
    // after it.
    p.WriteDword(Name(w + "id"), std::int32_t(n));
    p.WriteString(Name(w + "name"), layout.name);
    if (std::size_t(layout.matUnits) < std::size(kUnitWords))
        p.WriteString(Name(w + "matUnits"), kUnitWords[std::size_t(layout.matUnits)]);
    if (std::size_t(layout.matOrientation) < std::size(kOrientationWords))
        p.WriteString(Name(w + "matOrientation"), kOrientationWords[std::size_t(layout.matOrientation)]);
    p.WriteDword(Name(w + "matWU"), layout.matWidthHundredths);
    p.WriteDword(Name(w + "matHU"), layout.matHeightHundredths);
    // The older inch form wins over the hundredths when read back: keep it
    // in step, or drop it, so that the hundredths written here count.
    p.DeleteValue(Name(w + "matW"));
    p.DeleteValue(Name(w + "matH"));
    WriteBox(p, w, "shapesx", "shapesy", "shapesw", "shapesh", layout.shapesWindow);
    p.WriteBool(Name(w + "shapesVisible"), layout.shapesVisible);
    WriteBox(p, w, "mainx", "mainy", "mainw", "mainh", layout.mainWindow);
    p.WriteBool(Name(w + "mainmax"), layout.mainMaximized);
    // The two lists describe the same splits, entry by entry. Lists of unequal length, which can
    // arise when one value of a pair is missing from the file, are not written, and the stored
    // splits stay as they are.
    if (layout.propSplitSections.size() == layout.propSplitHeights.size()) {
        p.WriteDword(Name(w + "propsplits"), std::int32_t(layout.propSplitSections.size()));
        for (std::size_t j = 0; j < layout.propSplitSections.size(); ++j) {
            p.WriteDword(Name(fmt::format("{}propi{}", w, j)), layout.propSplitSections[j]);
            p.WriteDword(Name(fmt::format("{}proph{}", w, j)), layout.propSplitHeights[j]);
        }
    }
    for (std::size_t s = 0; s < kPropSectionCount; ++s)
        p.WriteBool(Name(w + "pop_prop_" + kSectionWords[s]), layout.poppedOut[s]);
    for (std::size_t s = 0; s < kPropSectionCount; ++s)
        WriteBox(p, w + "pop_prop_" + kSectionWords[s], "x", "y", "w", "h", layout.poppedOutWindow[s]);
}

} // namespace

/// What the save would write for the plain values just loaded: for a value
/// the file does not hold, that is this process's default, and writing it
/// back unchanged must not replace what another process saved meanwhile
/// (two instances that start on one new home both find the file empty).
void NoteDefaults(const O& o, CQN_PrefsManager& p)
{
    // Runs the same writers as Save, so that each default is noted under the name and in the form
    // the save will use. A plain value that is added to Save outside the tables needs its line
    // here too. The sealed passwords, the user names, the font and layout lists and the folders
    // are not noted.
    p.SetNotingDefaults(true);
    SaveRows(kMainRows, o, p);
    SaveRows(kMatRows, o, p);
    kMatUnitsRow.save(o, p, kMatUnitsRow.name);
    SaveRows(kServerRows, o, p);
    SaveRows(kTraceRows, o, p);
    SaveRows(kSnapRows, o, p);
    p.WriteBool(u"lstwnd_shape_sh", o.lstwnd_shape_sh);
    WriteWindowRect(p, "lstwnd_shape", o.lstwnd_shape);
    p.WriteBool(u"lastwnd_work_max", o.lastwnd_work_max);
    WriteWindowRect(p, "lstwnd_work", o.lstwnd_work);
    p.WriteDword(u"current_workspace", o.current_workspace);
    for (std::size_t i = 0; i < o.custcol.size(); ++i)
        p.WriteDword(Name(fmt::format("custcol_{}", i)), CQN_Color(o.custcol[i]).ToColorRef());
    // The manager belongs to Load, so the mode is switched back before control returns there.
    p.SetNotingDefaults(false);
}

// --- the record's operations -----------------------------------------------------------

/// The load and save of the record, with access to its private parts.
class OptionsStorage
{
public:
    // False when the settings cannot be opened. The tablet key texts have been loaded by then, and
    // the other fields are untouched.
    static bool Load(O& o);
    // False when the settings cannot be opened for writing or when closing them fails. The record
    // is not const because saving can fill in its key texts and resets the layouts' `modified`
    // marks and the note of a cleared password.
    static bool Save(O& o);
};

bool OptionsStorage::Load(O& o)
{
    // Comes before the open: LoadTabletKeyTexts uses a manager of its own, and the texts are then
    // there even when the user has no settings to load.
    o.tabletKeyTexts = LoadTabletKeyTexts();
    CQN_PrefsManager p;
    if (!p.Open(O::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read))
        return false;

    LoadRows(kMainRows, o, p);

    // An older file holds whole inches: 12 becomes 1200 hundredths. This must run before kMatRows,
    // so that `last_mat_xu` and `last_mat_yu` replace the converted numbers when they are present.
    // In the other order, an old leftover value would win over the newer one.
    std::int32_t wholeX = 0, wholeY = 0;
    if (p.ReadDword(u"last_mat_x", wholeX) && p.ReadDword(u"last_mat_y", wholeY)) {
        o.last_mat_xu = wholeX * 100;
        o.last_mat_yu = wholeY * 100;
    }
    LoadRows(kMatRows, o, p);
    // The hooks let other code read its own values through the manager that is already open. One
    // that is not set is skipped.
    if (o.storageHooks.loadCustomMatSizes)
        o.storageHooks.loadCustomMatSizes(p);
    kMatUnitsRow.load(o, p, kMatUnitsRow.name);

    CQN_WideString text;
    // Asking first saves work: the key is derived while the arguments of OpenSealed are prepared,
    // and that would be for nothing without a stored value. The account passwords below are
    // guarded in the same way.
    if (p.HasValue(u"wi_val"))
        OpenSealed(p, u"wi_val", TabletKey(o.tabletKeyTexts), o.wi_val);
    LoadRows(kServerRows, o, p);

    // The user names must be read before the sealed passwords, because AccountKey derives each key
    // from the name that belongs to it. With the order reversed, `stoken` would be tried with the
    // name the record held before the load.
    if (p.ReadString(u"share_username", text))
        o.share_username = text;
    if (p.ReadString(u"share_username2", text))
        o.share_username2 = text;
    if (p.HasValue(u"stoken"))
        OpenSealed(p, u"stoken", AccountKey(o.share_username), o.stoken);
    if (p.HasValue(u"stoken2"))
        OpenSealed(p, u"stoken2", AccountKey(o.share_username2), o.stoken2);

    LoadRows(kTraceRows, o, p);

    // Reset before the read, unlike the plain values: a file without "snapto" ends with no snap
    // length, whatever the record held earlier.
    o.snapto = SnapLength::None;
    o.SetSnapStep(std::int32_t(SnapLength::None));
    LoadRows(kSnapRows, o, p);
    if (o.storageHooks.loadCutterList)
        o.storageHooks.loadCutterList(p);
    if (p.ReadString(u"snapto", text)) {
        // Code and step are taken from the same row, which keeps the two in agreement. An unlisted
        // word gives None with a step of 0.
        const SnapLengthRow* row = FindSnapLength(text.View());
        o.snapto = row != nullptr ? row->code : SnapLength::None;
        o.snap_step = row != nullptr ? row->stepInches : 0.0;
    }

    // Emptied first, so that loading a second time does not add the stored fonts to the old list.
    // A gap is passed over: with a count of 3 and no "favfont1", the fonts 0 and 2 are still
    // added.
    o.ClearFavoriteFonts();
    const std::int32_t fonts = StoredCount(p, u"favorite_fonts");
    for (std::int32_t i = 0; i < fonts; ++i)
        if (p.ReadString(Name(fmt::format("favfont{}", i)), text))
            o.AddFavoriteFont(text);

    p.ReadBool(u"lstwnd_shape_sh", o.lstwnd_shape_sh);
    ReadWindowRect(p, "lstwnd_shape", o.lstwnd_shape);
    // A width below 1 or a height of 0 discards the whole rectangle, position included, and puts
    // the default one in its place.
    if (o.lstwnd_shape.right - o.lstwnd_shape.left < 1 || o.lstwnd_shape.bottom == o.lstwnd_shape.top)
        o.lstwnd_shape = {};
    p.ReadBool(u"lastwnd_work_max", o.lastwnd_work_max);
    ReadWindowRect(p, "lstwnd_work", o.lstwnd_work);
    // The work window has a looser test than the shape window: it is reset for a negative width,
    // while a width of 0 passes.
    if (o.lstwnd_work.right < o.lstwnd_work.left)
        o.lstwnd_work = {};

    const std::int32_t layouts = StoredCount(p, u"total_workspaces");
    for (std::int32_t n = 0; n < layouts; ++n) {
        std::int32_t id = 0;
        // A missing id ends the list, whatever the count says: with a count of 5 and no "w3_id",
        // the layouts 0 to 2 are loaded. They are added behind those the record already has.
        if (!p.ReadDword(Name(fmt::format("w{}_id", n)), id))
            break;
        CQN_VeskWorkspaceLayout layout;
        ReadLayout(p, n, layout);
        o.workspaces.push_back(std::move(layout));
    }

    p.ReadDword(u"current_workspace", o.current_workspace);
    for (std::size_t i = 0; i < o.custcol.size(); ++i) {
        // An entry that is missing from the file keeps the colour the record started with, and the
        // later entries are still read.
        std::uint32_t stored = 0;
        if (!p.ReadDword(Name(fmt::format("custcol_{}", i)), stored))
            continue;
        // An RGB colour from then on; "ColorPicker.dat", read later at
        // start-up, brings back the model and CMYK values it may have had.
        CQN_Color& colour = o.custcol[i];
        colour.SetRgb((stored & 0xFF) / 255.0, ((stored >> 8) & 0xFF) / 255.0,
                      ((stored >> 16) & 0xFF) / 255.0);
        colour.mode = ColorMode::Rgb;
    }

    // These two go into locals, not into the record. The folders of the running program are the
    // ones that count, and the stored ones serve for the comparison at the end. The library and
    // artwork folders below are taken over from the file.
    CQN_WideString storedProgram, storedImport;
    const bool hasProgram = p.ReadString(u"app_path", storedProgram);
    const bool hasImport = p.ReadString(u"import_path", storedImport);
    if (p.ReadString(u"user_library_path", text))
        o.libraryFolder = CQN_FilePath(text);
    if (p.ReadString(u"user_art_path", text))
        o.artworkFolder = CQN_FilePath(text);
    // Must follow the last read of a plain value, or the defaults noted would not match the
    // record, and must come before the close, since it works through the same manager.
    NoteDefaults(o, p);
    p.Close();
    // Runs after the close because WriteFolderPaths opens the same key again, this time for
    // writing. It writes when a path is missing or points elsewhere, for instance after the
    // program was moved. A failure here does not make the load fail.
    if (!hasProgram || !hasImport || PathsDiffer(CQN_FilePath(storedProgram), o.programFolder) ||
        PathsDiffer(CQN_FilePath(storedImport), o.importFolder))
        (void)o.WriteFolderPaths();
    return true;
}

bool OptionsStorage::Save(O& o)
{
    // Without both texts TabletKey returns nothing and WriteSealed refuses, so a newly entered
    // `wi_val` would not be stored.
    if (!o.tabletKeyTexts.IsComplete()) // a record that was never loaded
        o.tabletKeyTexts = LoadTabletKeyTexts();
    CQN_PrefsManager p;
    if (!p.Open(O::kKey, PrefsRoot::CurrentUser, PrefsAccess::Write))
        return false;

    SaveRows(kMainRows, o, p);
    // Load does not read this value back; ReadLanguageCode does.
    p.WriteString(u"lang_code", o.lang_code);
    // The recent projects live in a file of their own. Without a path for it they are skipped, and
    // a failed write there does not change the result of the save.
    if (!o.recentProjectsFile.IsEmpty())
        (void)WriteRecentProjects(o.recentProjects, o.recentProjectsFile);
    SaveRows(kMatRows, o, p);
    kMatUnitsRow.save(o, p, kMatUnitsRow.name);
    if (o.storageHooks.saveCustomMatSizes)
        o.storageHooks.saveCustomMatSizes(p);

    // Three cases. A password is sealed and written. An empty one that was cleared on purpose is
    // deleted from the file. An empty one without that mark leaves the stored value alone, since
    // the text may be empty because the load could not open it, for example for want of a key.
    if (!o.wi_val.IsEmpty()) {
        WriteSealed(p, u"wi_val", TabletKey(o.tabletKeyTexts), o.wi_val);
        o.tabletPasswordCleared_ = false;
    } else if (o.tabletPasswordCleared_) {
        p.DeleteValue(u"wi_val"); // cleared on purpose: it must not come back
        o.tabletPasswordCleared_ = false;
    }
    SaveRows(kServerRows, o, p);
    p.WriteString(u"share_username", o.share_username);
    p.WriteString(u"share_username2", o.share_username2);
    // The key comes from the name written just above, so that the next load, which reads that name
    // first, can open the password. An empty password leaves the stored one in place; removing an
    // account is the work of SaveAccount.
    if (!o.stoken.IsEmpty())
        WriteSealed(p, u"stoken", AccountKey(o.share_username), o.stoken);
    if (!o.stoken2.IsEmpty())
        WriteSealed(p, u"stoken2", AccountKey(o.share_username2), o.stoken2);

    SaveRows(kTraceRows, o, p);
    SaveRows(kSnapRows, o, p);
    // The way back from code to word. If no row has the code, nothing is written and the stored
    // word stays.
    if (const SnapLengthRow* row = std::find_if(kSnapLengths.begin(), kSnapLengths.end(),
                                                [&o](const SnapLengthRow& r) { return r.code == o.snapto; });
        row != kSnapLengths.end())
        p.WriteString(u"snapto", CQN_WideString(row->word));

    if (o.storageHooks.saveCutterList)
        o.storageHooks.saveCutterList(p);

    // The count limits what the next load reads. After a list shrinks from five fonts to three,
    // this code does not delete "favfont3" and "favfont4", but the load no longer reaches them.
    p.WriteDword(u"favorite_fonts", std::int32_t(o.favoriteFonts.size()));
    for (std::size_t i = 0; i < o.favoriteFonts.size(); ++i)
        p.WriteString(Name(fmt::format("favfont{}", i)), o.favoriteFonts[i]);

    p.WriteBool(u"lstwnd_shape_sh", o.lstwnd_shape_sh);
    WriteWindowRect(p, "lstwnd_shape", o.lstwnd_shape);
    p.WriteBool(u"lastwnd_work_max", o.lastwnd_work_max);
    WriteWindowRect(p, "lstwnd_work", o.lstwnd_work);

    // Every layout at every save: after a deletion the later ones move up,
    // and each index must hold the layout that now stands there.
    p.WriteDword(u"total_workspaces", std::int32_t(o.workspaces.size()));
    for (std::size_t n = 0; n < o.workspaces.size(); ++n) {
        // The layout now agrees with what is being written, so the mark is dropped before the
        // write.
        o.workspaces[n].modified = false;
        WriteLayout(p, int(n), o.workspaces[n]);
    }

    p.WriteDword(u"current_workspace", o.current_workspace);
    // The first two names are the ones WriteFolderPaths uses. They have to match, or the
    // comparison at the end of Load would look at stale paths.
    p.WriteString(u"app_path", o.programFolder.GetPathText());
    p.WriteString(u"import_path", o.importFolder.GetPathText());
    p.WriteString(u"user_library_path", o.libraryFolder.GetPathText());
    p.WriteString(u"user_art_path", o.artworkFolder.GetPathText());
    // Reduces a colour to its red, green and blue bytes, the form Load reads back. The conversion
    // runs on a temporary copy, so the record keeps the colour's model and its other components.
    for (std::size_t i = 0; i < o.custcol.size(); ++i)
        p.WriteDword(Name(fmt::format("custcol_{}", i)), CQN_Color(o.custcol[i]).ToColorRef());

    return p.Close(); // the settings file is replaced in one step here
}

bool CQN_VeskAppOptions::LoadFromRegistry()
{
    return OptionsStorage::Load(*this);
}

bool CQN_VeskAppOptions::SaveToRegistry()
{
    return OptionsStorage::Save(*this);
}

// Stores the two program folders without touching the other settings, so that Load can correct
// them on the spot. True only when both writes and the close succeed.
bool CQN_VeskAppOptions::WriteFolderPaths()
{
    CQN_PrefsManager p;
    if (!p.Open(kKey, PrefsRoot::CurrentUser, PrefsAccess::Write))
        return false;
    // The results are collected first and combined at the end. Chained with && directly, a failed
    // first write would skip the second one and the close.
    const bool program = p.WriteString(u"app_path", programFolder.GetPathText());
    const bool import = p.WriteString(u"import_path", importFolder.GetPathText());
    const bool saved = p.Close();
    return program && import && saved;
}

// Reads the language alone, without a full load. True means that the settings could be opened, not
// that a code was found: without one, `lang_code` keeps its value.
bool CQN_VeskAppOptions::ReadLanguageCode()
{
    CQN_PrefsManager p;
    if (!p.Open(kKey, PrefsRoot::CurrentUser, PrefsAccess::Read))
        return false;
    CQN_WideString code;
    if (p.ReadString(u"lang_code", code))
        lang_code = std::move(code);
    return true;
}

namespace {

// The stored names of one account, which let LoadAccount and SaveAccount serve both. `user` and
// `token` are the names Load and Save use as well, so an account saved here is also picked up by a
// full load.
struct AccountNames
{
    // Bytes the caller supplies and gets back unchanged; this code does not look into them.
    const char16_t* block;
    const char16_t* user;
    const char16_t* token;
};
constexpr AccountNames kFirstAccount{u"user_ds", u"share_username", u"stoken"};
constexpr AccountNames kSecondAccount{u"user_ds2", u"share_username2", u"stoken2"};

std::optional<std::vector<std::uint8_t>> LoadAccount(const AccountNames& names, CQN_WideString& userName,
                                                     CQN_WideString& password)
{
    CQN_PrefsManager p;
    if (!p.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read))
        return std::nullopt;
    auto block = p.ReadBinaryAlloc(names.block);
    // Cleared after the settings have been opened: a failed open leaves the record's name and
    // password alone, while a value missing from the file empties them. This differs from Load,
    // which keeps the old text.
    userName.Clear();
    CQN_WideString text;
    if (p.ReadString(names.user, text))
        userName = text;
    password.Clear();
    // Needs the name read just above, since the key is made from it. If the password does not
    // open, it stays empty and the test below rejects the account.
    if (p.HasValue(names.token))
        OpenSealed(p, names.token, AccountKey(userName), password);
    // A block is returned only together with a name and a password. Without a stored block the
    // result is empty as well, but what was found of the name and password remains in the caller's
    // variables.
    if (block && (userName.IsEmpty() || password.IsEmpty()))
        return std::nullopt;
    return block;
}

bool SaveAccount(const AccountNames& names, const CQN_WideString& userName, const CQN_WideString& password,
                 const std::vector<std::uint8_t>* block, CQN_WideString& recordName,
                 CQN_WideString& recordPassword)
{
    CQN_PrefsManager p;
    if (!p.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Write))
        return false;
    // An account is stored whole or not at all. With one part missing, the three stored values and
    // the record's two fields are removed together, so passing a null block is the way to forget
    // an account.
    if (block == nullptr || userName.IsEmpty() || password.IsEmpty()) {
        recordName.Clear();
        recordPassword.Clear();
        p.DeleteValue(names.block);
        p.DeleteValue(names.token);
        p.DeleteValue(names.user);
        return p.Close();
    }
    p.WriteBinary(names.block, block->data(), block->size());
    // The record is updated along with the file. Otherwise the next full Save would write the old
    // name and password over the new ones.
    recordName = userName;
    recordPassword = password;
    p.WriteString(names.user, userName);
    // Sealed with the name written just above; LoadAccount derives the same key from it. The block
    // is stored under its own name and does not depend on this key.
    WriteSealed(p, names.token, AccountKey(userName), password);
    return p.Close();
}

} // namespace

// Besides returning the block, this replaces `share_username` and `stoken` in the record with the
// stored ones.
std::optional<std::vector<std::uint8_t>> CQN_VeskAppOptions::LoadAccountCredentials()
{
    return LoadAccount(kFirstAccount, share_username, stoken);
}

std::optional<std::vector<std::uint8_t>> CQN_VeskAppOptions::LoadAccountCredentials2()
{
    return LoadAccount(kSecondAccount, share_username2, stoken2);
}

// A null `dataBlock`, an empty name or an empty password deletes the stored account and clears
// `share_username` and `stoken`. The second account has its own names and fields and is not
// affected.
bool CQN_VeskAppOptions::SaveAccountCredentials(const CQN_WideString& userName,
                                                const CQN_WideString& password,
                                                const std::vector<std::uint8_t>* dataBlock)
{
    return SaveAccount(kFirstAccount, userName, password, dataBlock, share_username, stoken);
}

bool CQN_VeskAppOptions::SaveAccountCredentials2(const CQN_WideString& userName,
                                                 const CQN_WideString& password,
                                                 const std::vector<std::uint8_t>* dataBlock)
{
    return SaveAccount(kSecondAccount, userName, password, dataBlock, share_username2, stoken2);
}
