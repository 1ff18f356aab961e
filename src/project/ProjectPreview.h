#pragma once
/// The small picture of a design that every saved project carries, so that
/// the open dialog, the recent projects, the recovery list and the library
/// show a thumbnail without loading the design. Other file formats that
/// embed such a picture draw it with the same two operations.

#include "foundation/color/Color.h"

#include <cstdint>
#include <optional>

class CQN_DrawingContext;
class CQN_VeskDocument;

struct CQN_VeskPreviewStyle
{
    bool card = true;             ///< a white card with a light-blue border; clear: a plain background
    std::int32_t drawOptions = 7; ///< handed to the object drawing
    CQN_Color background;         ///< of the plain look
    /// Every line drawn in this colour; none: the objects' own colours.
    std::optional<CQN_Color> lineColor;
};

/// The card look with the cream background (255, 248, 219).
void InitPreviewRenderStyle(CQN_VeskPreviewStyle& style);
/// Draws the document's first page over the whole surface of the context;
/// true. A document without pages, or whose first page is hidden, gives the
/// empty card.
bool RenderProjectPreview(const CQN_VeskPreviewStyle& style, CQN_VeskDocument& document, CQN_DrawingContext& context);
