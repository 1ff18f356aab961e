#pragma once
/// Divide, divide below and flatten: overlapping artwork becomes separate,
/// non-overlapping pieces that can be cut or weeded one by one.
/// - Divide: every region of the overlap of all selected leaves becomes its
///   own piece, in one new layer "Divide" that replaces the selection.
/// - Divide below: the first source divides every other source into the
///   part outside it and the part under it.
/// - Flatten: every leaf loses what the leaves drawn above it cover.
/// Objects are compared by drawing-order number, so callers number the page first.

#include "pathops/ObjectUtilsBase.h"

struct DivideOptions
{
    bool simplifyPieces = true; ///< refit the pieces into curves
    bool deleteDivider = true;  ///< divide below: the divider goes once it divided something
    bool replaceDivided = true; ///< divide below: each divided object's layer takes its place
};

class CQN_VeskObjectUtilsDivideBelow : public CQN_VeskObjectUtilsBase
{
public:
    /// The number of leaves minus one; 0 with fewer than two leaves.
    int Divide(const DivideOptions& options);
    /// The number of objects divided.
    int DivideBelow(const DivideOptions& options);
};

class CQN_VeskObjectUtilsFlatten : public CQN_VeskObjectUtilsBase
{
public:
    /// The number of leaves that had overlapping leaves above them.
    int Flatten(const DivideOptions& options);
};
