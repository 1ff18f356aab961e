#pragma once
/// The material preset a design object carries (`cmpreset`): giving one,
/// reading it, bringing objects up to date after a preset was edited, and
/// the selection's view of it. A preset is the same as
/// another when its type and name are; giving an object a preset also
/// brings its cut style in line with the preset's type.

#include <cstdint>

class CQN_VeskCutMaterialPreset;
class CQN_VeskObject;
class CQN_VeskSelection;

/// Null takes the object's preset away. Otherwise the object takes a copy
/// (marked modified only when the name or type differ); a cut preset turns a
/// draw object into a cut one, a draw preset makes any other style draw.
/// Always true.
bool SetMaterialPreset(CQN_VeskObject& object, const CQN_VeskCutMaterialPreset* preset);
/// The object's preset copied into the record: 0; without one the record's
/// name is emptied: 1.
int CopyMaterialPresetTo(const CQN_VeskObject& object, CQN_VeskCutMaterialPreset& record);
/// The object's tree, children first: every preset that is the same as the
/// given one takes its values.
void UpdateMaterialPreset(CQN_VeskObject& object, const CQN_VeskCutMaterialPreset& preset);
/// The object's tree, children first: every preset that is the same as
/// `former` is replaced by `replacement`. Of the same type only the values
/// change, as `UpdateMaterialPreset` does, and the cut style stays; of the
/// other type the object takes it as `SetMaterialPreset` gives it, so that
/// its cut style follows the new type.
void ReplaceMaterialPreset(CQN_VeskObject& object, const CQN_VeskCutMaterialPreset& former,
                           const CQN_VeskCutMaterialPreset& replacement);

/// Every selected object takes the preset (null: none), its cut style
/// following the preset's type. No undo step.
void SetMaterialPreset(CQN_VeskSelection& selection, const CQN_VeskCutMaterialPreset* preset);
/// The preset every selected object carries (0), none selected (1) or
/// mixed (2); objects without a preset count as carrying none. `out` is the
/// first object's preset when all agree, else null.
int GetCommonMaterialPreset(const CQN_VeskSelection& selection, const CQN_VeskCutMaterialPreset*& out);
