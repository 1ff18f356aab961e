#pragma once
/// The plain layout input of a mark set, taken from a document's page and
/// the cutter: the bounds of the page's cuttable objects (the selected ones
/// only when the model cuts only the selection), the mat, the page's mark
/// placement, the paper of the application's print set-up, the model's
/// resolution and the cutter's start corner. The
/// canvas, the exporters and the print command lay marks out from it.

#include "regmarks/MarkSetBase.h"

class CQN_VeskCutter;
class CQN_VeskDocument;
class CQN_VeskPage;

/// The brand may be null (no cutter): then the default resolution and no
/// cutter entry are given.
[[nodiscard]] MarkLayoutInput MarkLayoutFromPage(const CQN_VeskDocument& document, const CQN_VeskPage& page,
                                                 CQN_VeskCutter* brand);
