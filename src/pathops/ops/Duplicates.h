#pragma once
/// Copies of the selected objects in rows and columns ("Duplicate") or
/// turned step by step about a centre ("Rotated Duplicate"). The builders
/// answer the new objects, which the caller owns and inserts into the page;
/// each copy's name ends in " <dup>", and with group copies on they all go
/// into one group "<duplicate>" placed last in the answer.

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskObject;

struct GridDuplicateParams
{
    std::int32_t rows = 1;
    std::int32_t columns = 1;
    double horizontalSpacing = 0; ///< inches between columns
    double verticalSpacing = 0;   ///< inches between rows
    std::uint8_t groupCopies = 0;
};

struct RotatedDuplicateParams
{
    std::int32_t copies = 1;
    double angleStep = 0;       ///< degrees, used unless the step mode is 0
    std::int32_t stepMode = 0;  ///< 0 spreads the copies evenly over 360 degrees
    std::int32_t direction = 1; ///< 0 turns the other way
    std::int32_t horizontalCentre = 1; ///< 0 left, 1 middle, 2 right of the sources' extent
    std::int32_t verticalCentre = 1;   ///< 0 top, 1 middle, 2 bottom
    double centreOffsetX = 0; ///< inches
    double centreOffsetY = 0;
    std::uint8_t groupCopies = 0;
};

/// Left, top, right, bottom (inches) over all objects; false for none.
bool GetObjectsExtent(const std::vector<CQN_VeskObject*>& objects, double extent[4]);

/// Rows outer, columns inner, the sources innermost; the first copy lies on
/// the sources, the others one extent plus the spacing further. False for
/// no sources.
bool DuplicateObjectsInGrid(const std::vector<CQN_VeskObject*>& objects,
                            std::vector<std::unique_ptr<CQN_VeskObject>>& out, const GridDuplicateParams& params);

/// Copy k turned by k steps about the centre; the first is not turned. False
/// for no sources.
bool DuplicateObjectsRotated(const std::vector<CQN_VeskObject*>& objects,
                             std::vector<std::unique_ptr<CQN_VeskObject>>& out,
                             const RotatedDuplicateParams& params);
