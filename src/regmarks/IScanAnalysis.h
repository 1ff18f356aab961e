#pragma once
/// The analysis behind the photographed-sheet import: a photo of a printed
/// sheet that carries small black square marks along its four edges is
/// straightened, its marks are found, the marked area is mapped onto a fixed
/// canvas of 307 by 372 mm, cropped inside the printed frame and handed back
/// as a picture object in a group.
///
/// One record serves one analysis. The caller creates it, calls `Run` (on a
/// worker thread, if it likes: the record touches nothing else) and takes
/// the group. Mark positions are pixels of the straightened working image;
/// window corners and rectangles are pixels of the canvas at 72 per inch.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CQN_Image;
class CQN_VeskObjectGroup;

/// The message the caller shows when `Run` fails.
inline constexpr const char* kIScanFailureText =
    "Failed to detect marks. Glare in pictures may affect mark detection. Please choose a photo without glare.";

struct IScanPoint
{
    float x = 0;
    float y = 0;
};

struct IScanRect
{
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

class CQN_VeskIScanAnalysis
{
public:
    CQN_VeskIScanAnalysis();
    ~CQN_VeskIScanAnalysis();

    /// Analyses a photo of 24 or 32 bits per pixel. True with `resultGroup`
    /// set; false, with no group, when the sheet, a mark column or row, or a
    /// corner of the printed frame is not found.
    [[nodiscard]] bool Run(const CQN_Image& photo);

    double resolution = 0;                 ///< pixels per inch of the canvas
    std::array<double, 9> sheetTransform{}; ///< the full-size photo onto the straightened sheet
    std::array<double, 9> canvasTransform{}; ///< the straightened sheet onto the canvas
    std::vector<IScanPoint> leftMarks, rightMarks, topMarks, bottomMarks;
    IScanPoint topLeft, topRight, bottomLeft, bottomRight; ///< the frame's corners on the canvas
    IScanRect cornerRect;
    IScanRect cropRect;
    double analysisScale = 0; ///< from the 500-row edge image to the working image
    double workScale = 0;     ///< from the photo to the working image (1 up to 1500 rows)
    std::unique_ptr<CQN_VeskObjectGroup> resultGroup;
};

/// The least-squares line y = slope x + intercept through the points, with
/// their correlation; false, and all three 0, when every x is the same.
bool LinearRegression(const std::vector<IScanPoint>& points, double& slope, double& intercept, double& correlation);
