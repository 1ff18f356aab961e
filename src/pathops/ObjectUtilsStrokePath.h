#pragma once
/// "Stroke to Path": replaces each collected object by a filled shape that
/// covers the area its stroke paints, a band of the stroke width centred on
/// every path with mitred corners (dash gaps left open when the stroke is
/// dashed). The new shape is filled with the stroke colour and has no
/// stroke, so that cutting it cuts around the drawn line.

#include "pathops/ObjectUtilsBase.h"

class CQN_VeskObjectUtilsStrokePath : public CQN_VeskObjectUtilsBase
{
public:
    /// False for null and for texts, which stay as they are. Containers
    /// convert their members. An object without parent, or whose band is
    /// empty, stays unchanged.
    bool StrokeObject(CQN_VeskObject* object);
    /// `StrokeObject` for every source in order; true when any answered
    /// true. The bands take their objects' places parent by parent in one
    /// pass, and an object met again (a member of a source group also
    /// added itself) is converted once.
    bool StrokeObjects();

private:
    /// While `StrokeObjects` runs: the replacements waiting and the objects
    /// already replaced.
    CQN_VeskPendingSwaps* pending_ = nullptr;
    CQN_VeskPointerSet<CQN_VeskObject>* swapped_ = nullptr;
};
