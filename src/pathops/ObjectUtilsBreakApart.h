#pragma once
/// Splits design objects into pieces: every subpath of a shape becomes a
/// shape of its own, every glyph of a text is split into its subpaths, and
/// a rhinestone layout becomes one object per stone. Pieces keep the
/// appearance and name of what they came from, with a running number.
///
/// `BreakApart` takes one source and hands back its pieces in a new layer
/// the caller places; `BreakApartInPlace` and `BreakObject` break objects
/// where they stand, each in a layer named after it with " <break>".

#include "pathops/ObjectUtilsBase.h"

#include <functional>

/// Flag of `CQN_VeskObjectUtilsBreakApart::mode`.
enum BreakApartMode : unsigned {
    BreakStonesInGroups = 0x4, ///< stone containers are groups, not layers
};

/// One container per stone layer of a rhinestone layout (outline, fill)
/// that has stones, each holding one single-stone object per stone; groups
/// when asked, else layers. The stone objects belong to a library above
/// this one, which registers the function; while none is registered,
/// layouts are left whole.
using StoneSplitFunction =
    std::function<std::vector<std::unique_ptr<CQN_VeskObject>>(CQN_VeskObject& object, bool groups)>;
StoneSplitFunction& BreakApartStoneSplitter();

class CQN_VeskObjectUtilsBreakApart : public CQN_VeskObjectUtilsBase
{
public:
    /// The pieces of the one source in a new layer, or the single piece
    /// itself; null unless there is exactly one source. The source leaves
    /// the document.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> BreakApart(unsigned breakMode);
    /// Breaks every source where it stands.
    bool BreakApartInPlace();
    /// Breaks one object: into `target` when given, else in its place.
    void BreakObject(CQN_VeskObject* object, CQN_VeskObject* target);
    void BreakText(CQN_VeskObject* text, CQN_VeskObject* target);
    /// The recursive step of `BreakApart`: pieces go flat into `layer`.
    void SplitIntoFolder(CQN_VeskObject* object, CQN_VeskObject& layer);

    unsigned mode = 0;

private:
    /// Puts the layer where the object is and deletes the object; with a
    /// target the layer is appended to it instead.
    void Place(std::unique_ptr<CQN_VeskObject> layer, CQN_VeskObject* object, CQN_VeskObject* target);

    /// While breaking in place: the layers wait here and the broken objects
    /// are gathered, so that each parent's list is passed once at the end.
    CQN_VeskPendingSwaps* pending_ = nullptr;
    CQN_VeskPointerSet<CQN_VeskObject>* placed_ = nullptr;
};

/// One shape per path of the object's effective paths, named after it with
/// " (n)"; holes are skipped for the blackout styles.
std::vector<std::unique_ptr<CQN_VeskObject>> MakeObjectPieces(CQN_VeskObject& object);
