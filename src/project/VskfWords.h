#pragma once
/// The words the project files carry for stored codes, shared by every
/// version: a version that knows fewer of them reads and writes a leading
/// part of a table. Internal to the project library.

#include "project/VskfIo.h"

#include "document/DocumentTypes.h"
#include "model/object/ObjectTypes.h"

namespace vskf::words {

inline constexpr Keyword<MatOrientation> kOrientations[] = {{"horizontal", MatOrientation::Horizontal},
                                                            {"vertical", MatOrientation::Vertical}};
inline constexpr Keyword<DocumentUnit> kUnits[] = {
    {"in", DocumentUnit::Inch}, {"mm", DocumentUnit::Millimetre}, {"cm", DocumentUnit::Centimetre}};
inline constexpr Keyword<FillType> kFillTypes[] = {{"none", FillType::None},
                                                   {"color", FillType::Color},
                                                   {"pattern", FillType::Pattern},
                                                   {"gradient", FillType::Gradient}};
inline constexpr Keyword<StrokeType> kStrokeTypes[] = {
    {"none", StrokeType::None}, {"color", StrokeType::Color}, {"pen", StrokeType::Pen}};
/// In file order: version 2 knows the first five, version 3 six, version 4
/// seven, version 5 nine, version 6 all ten.
inline constexpr Keyword<CutStyle> kCutStyles[] = {
    {"cut", CutStyle::Cut},
    {"draw", CutStyle::Draw},
    {"score", CutStyle::Score},
    {"printcut_cut", CutStyle::PrintCutCut},
    {"printcut_print", CutStyle::PrintCutPrint},
    {"colorlayerkey_cut", CutStyle::ColorLayerKeyCut},
    {"flexcut", CutStyle::FlexCut},
    {"flexcutdorsk", CutStyle::FlexCutDorsk},
    {"creasing", CutStyle::Creasing},
    {"none", CutStyle::None},
};
inline constexpr Keyword<ObjectStyle> kStyles[] = {{"normal", ObjectStyle::Normal},
                                                   {"shadow", ObjectStyle::Shadow},
                                                   {"blackout", ObjectStyle::Blackout},
                                                   {"shadow_blackout", ObjectStyle::ShadowBlackout},
                                                   {"mixed", ObjectStyle::Mixed}};
inline constexpr Keyword<ShadowType> kShadowTypes[] = {
    {"straight", ShadowType::Straight}, {"rounded", ShadowType::Rounded}, {"pointed", ShadowType::Pointed}};
inline constexpr Keyword<RotateType> kRotateTypes[] = {
    {"angle", RotateType::Angle}, {"skew", RotateType::Skew}, {"mixed", RotateType::Mixed}};
/// The first eight lengths of a dash pattern: dash, gap, dash, gap ...
inline constexpr const char* kDashNames[8] = {"stroke_d1", "stroke_g1", "stroke_d2", "stroke_g2",
                                              "stroke_d3", "stroke_g3", "stroke_d4", "stroke_g4"};

} // namespace vskf::words
