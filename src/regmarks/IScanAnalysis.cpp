/*
 * Turns a photo of a marked sheet into a straightened, cropped picture inside a new object group.
 * Run makes a colour matrix, and Steps then works on a grey copy: it squares up the sheet,
 * collects the dark marks along its edges, and fits them to a fixed canvas to find the crop. The
 * steps must run in that order, because each reads what the former left in the shared record or
 * drew into the rectified image. They measure at reduced size but store two transforms for the
 * full-size photo, which Run applies one after the other to the colour pixels.
 */
#include "regmarks/IScanAnalysis.h"

#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCanvasWidthInches = 12.086614173228346;  // 307 mm
constexpr double kCanvasHeightInches = 14.645669291338583; // 372 mm
constexpr float kCanvasWidth = 870.2362f;                  // pixels at 72 per inch
constexpr float kCanvasHeight = 1054.4882f;
// The canvas cut to whole pixels. Run gets the same numbers by truncating resolution * inches: 72
// * 12.0866 = 870.2 gives 870.
constexpr int kCanvasColumns = 870;
constexpr int kCanvasRows = 1054;
constexpr double kCropInset = 28.34645669291339;     // 10 mm
constexpr double kCornerSpacing = 14.173228346456694; // 5 mm
constexpr double kPlacedSize = 10.354330708661418;    // 263 mm
constexpr double kPlacedOffset = 0.7874015748031497;  // 20 mm

/// A corner window of the canvas, bounds inclusive.
struct Window
{
    int x0, y0, x1, y1;
    [[nodiscard]] bool Holds(const cv::Point2f& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};
// Each window is 72 pixels, one inch, across. FitCanvas uses the index of a window as the index of
// the corner found in it, so the order here must stay.
constexpr Window kWindows[4] = {{14, 144, 86, 216},    // top left
                                {792, 144, 864, 216},  // top right
                                {14, 918, 86, 990},    // bottom left
                                {792, 918, 864, 990}}; // bottom right
// The middle of the four windows: (14 + 864) / 2 = 439 and (144 + 990) / 2 = 567. The corner
// farthest from it is the outermost one in its window.
const cv::Point2f kReference(439, 567);

// Row by row: element 5 is row 1, column 2. The matrix must be 3 x 3 of doubles, as
// getPerspectiveTransform returns it.
std::array<double, 9> ToArray(const cv::Mat& m)
{
    std::array<double, 9> out{};
    for (int i = 0; i < 9; ++i)
        out[std::size_t(i)] = m.at<double>(i / 3, i % 3);
    return out;
}

cv::Mat ToMat(const std::array<double, 9>& a)
{
    cv::Mat m(3, 3, CV_64F);
    for (int i = 0; i < 9; ++i)
        m.at<double>(i / 3, i % 3) = a[std::size_t(i)];
    return m;
}

/// The photo as a three-channel matrix, blue first.
cv::Mat ImageToBgrMat(const CQN_Image& image)
{
    // Pixels of fewer than three bytes are refused with an empty matrix, on which Run gives up. A
    // fourth byte is skipped over.
    const int bytes = image.BitsPerPixel() / 8;
    if (!image.HasPixels() || bytes < 3 || image.Width() < 1 || image.Height() < 1)
        return {};
    cv::Mat out(image.Height(), image.Width(), CV_8UC3);
    for (int y = 0; y < image.Height(); ++y) {
        // Rows are stepped by RowBytes, not width times pixel size, because a row may carry
        // padding.
        const std::uint8_t* row = image.Pixels() + static_cast<std::size_t>(y) * image.RowBytes();
        auto* dst = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytes;
            dst[x] = cv::Vec3b(p[2], p[1], p[0]);
        }
    }
    return out;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(static_cast<float>(v))); }

} // namespace

// Least-squares fit of y = slope * x + intercept. For (0,1) and (2,5) the sums give d = 2 * 4 - 2
// * 2 = 4, slope (2 * 10 - 2 * 6) / 4 = 2 and intercept (6 * 4 - 10 * 2) / 4 = 1.
bool LinearRegression(const std::vector<IScanPoint>& points, double& slope, double& intercept, double& correlation)
{
    const double n = static_cast<double>(points.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (const IScanPoint& p : points) {
        const double x = p.x, y = p.y;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    const double d = n * sxx - sx * sx;
    // Zero when no two points differ in x, which includes an empty list and a single point. The
    // outputs are overwritten with zeros, so a caller with a fallback must set it again
    // afterwards.
    if (d == 0) {
        slope = intercept = correlation = 0;
        return false;
    }
    slope = (n * sxy - sx * sy) / d;
    intercept = (sy * sxx - sxy * sx) / d;
    const double spread = (syy - sy * sy / n) * (sxx - sx * sx / n);
    // When y does not vary the spread is zero; the correlation is then reported as 0 instead of
    // dividing by zero.
    correlation = spread > 0 ? (sxy - sx * sy / n) / std::sqrt(spread) : 0;
    return true;
}

namespace {

/// The analysis steps, on the record.
class Steps
{
public:
    explicit Steps(CQN_VeskIScanAnalysis& r) : r_(r) {}

    bool RectifySheet(const cv::Mat& photo, cv::Mat& rectified)
    {
        r_.workScale = 1.0;
        cv::Mat grey;
        cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
        if (grey.rows > 1500) {
            // Tall photos are measured at 1500 rows. For 3000 rows workScale is 2, the factor that
            // later carries results back to the full-size photo.
            r_.workScale = grey.rows / 1500.0;
            cv::resize(grey, grey, cv::Size(static_cast<int>(grey.cols / r_.workScale + 0.5), 1500), 0, 0,
                       cv::INTER_LINEAR);
        }
        // The outline search runs at 500 rows whatever the photo's size, so the blur and the area
        // limit act on a like scale. 1500 rows give a factor of 3; 400 rows give 0.8, which
        // enlarges the image.
        r_.analysisScale = grey.rows / 500.0;
        cv::Mat small;
        cv::resize(grey, small,
                   cv::Size(static_cast<int>(grey.cols / r_.analysisScale + 0.5),
                            static_cast<int>(grey.rows / r_.analysisScale + 0.5)),
                   0, 0, cv::INTER_LINEAR);
        cv::GaussianBlur(small, small, cv::Size(5, 5), 0, 0);
        cv::Mat edges;
        cv::Canny(small, edges, 30, 50, 3, false);
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(edges.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
        double bestArea = 0;
        std::vector<cv::Point> best;
        for (const auto& c : contours) {
            std::vector<cv::Point> polygon;
            cv::approxPolyDP(c, polygon, 0.02 * cv::arcLength(c, true), true);
            const double area = std::fabs(cv::contourArea(c));
            // Keeps the largest contour that reduces to four corners. The area is that of the
            // contour itself, not of the simplified polygon.
            if (area >= 10 && polygon.size() == 4 && area > bestArea) {
                bestArea = area;
                best = polygon;
            }
        }
        if (best.empty())
            return false;
        cv::Point2f tl, tr, bl, br;
        double minSum = 1e300, maxSum = -1e300, minDiff = 1e300, maxDiff = -1e300;
        for (const cv::Point& v : best) {
            // Back from the 500-row image to the grey working image, which is the one warped
            // below.
            const cv::Point2f p(static_cast<float>(v.x * r_.analysisScale), static_cast<float>(v.y * r_.analysisScale));
            const double sum = double(p.x) + p.y, diff = double(p.y) - p.x;
            // Sorts the corners by x + y and y - x. For (10,10), (90,12), (88,70), (12,68) the
            // sums are 20, 102, 158, 80 and the differences 0, -78, -18, 56, so the smallest sum
            // is top left, the largest bottom right, the smallest difference top right and the
            // largest bottom left.
            if (sum < minSum) { minSum = sum; tl = p; }
            if (sum > maxSum) { maxSum = sum; br = p; }
            if (diff < minDiff) { minDiff = diff; tr = p; }
            if (diff > maxDiff) { maxDiff = diff; bl = p; }
        }
        // The longer of two opposite sides is taken, so the side that perspective shortened is
        // stretched rather than the other one shrunk.
        const double width = std::max(cv::norm(br - bl), cv::norm(tr - tl));
        const double height = std::max(cv::norm(tr - br), cv::norm(tl - bl));
        // Written as negations so that NaN fails as well; a side below one pixel would give an
        // empty matrix.
        if (!(width >= 1) || !(height >= 1))
            return false;
        rectified = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
        // Both lists run top left, top right, bottom right, bottom left. Corners are paired by
        // index, so one list must not be reordered alone.
        const cv::Point2f from[4] = {tl, tr, br, bl};
        const cv::Point2f to[4] = {{0, 0}, {float(width), 0}, {float(width), float(height)}, {0, float(height)}};
        cv::warpPerspective(grey, rectified, cv::getPerspectiveTransform(from, to), rectified.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(0));
        // The same mapping for the full-size photo, with source and target both multiplied by
        // workScale. At a scale of 2 a corner at (100,50) is stored as (200,100).
        const float s = static_cast<float>(r_.workScale);
        const cv::Point2f full[4] = {tl * s, tr * s, br * s, bl * s};
        const float ws = float(width * r_.workScale), hs = float(height * r_.workScale);
        const cv::Point2f fullTo[4] = {{0, 0}, {ws, 0}, {ws, hs}, {0, hs}};
        r_.sheetTransform = ToArray(cv::getPerspectiveTransform(full, fullTo));
        return true;
    }

    bool FindMarkLines(cv::Mat& rectified)
    {
        const int w = rectified.cols;
        const int h = rectified.rows;
        cv::Mat binary;
        // Inverted, because findContours traces non-zero pixels and the marks are dark: values up
        // to 128 become 255.
        cv::threshold(rectified, binary, 128, 255, cv::THRESH_BINARY_INV);
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(binary.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
        for (const auto& c : contours) {
            std::vector<cv::Point> polygon;
            cv::approxPolyDP(c, polygon, 0.1 * cv::arcLength(c, true), true);
            // A mark is a convex four-sided blob of at least 20 square pixels. The 10 percent
            // tolerance above lets worn or rounded corners still reduce to four points.
            if (std::fabs(cv::contourArea(c)) < 20 || !cv::isContourConvex(polygon) || polygon.size() != 4)
                continue;
            const cv::Moments m = cv::moments(c, false);
            if (m.m00 == 0)
                continue;
            const IScanPoint centre{static_cast<float>(m.m10 / m.m00), static_cast<float>(m.m01 / m.m00)};
            // The side test and the top or bottom test are independent, so a mark near a corner
            // joins two lists: a centre at (50,60) goes to both leftMarks and topMarks.
            if (centre.x < 100)
                r_.leftMarks.push_back(centre);
            else if (centre.x > w - 100)
                r_.rightMarks.push_back(centre);
            if (centre.y < 100)
                r_.topMarks.push_back(centre);
            else if (centre.y > h - 100)
                r_.bottomMarks.push_back(centre);
        }
        // The contours are already collected, so the lines drawn by these calls cannot be taken
        // for marks. The calls also sort and thin the lists, on which FitCanvas relies.
        return Column(r_.leftMarks, rectified, true) && Column(r_.rightMarks, rectified, false) &&
               Row(r_.topMarks, rectified, 4) && Row(r_.bottomMarks, rectified, 3);
    }

    bool FitCanvas(const cv::Mat& rectified)
    {
        // Uses the sorted order: the top marks of the left and right columns, the lowest right
        // mark and the leftmost bottom mark. Column has made sure that the right list holds
        // exactly three, so index 2 exists.
        const IScanPoint m[4] = {r_.leftMarks[0], r_.rightMarks[0], r_.rightMarks[2], r_.bottomMarks[0]};
        const cv::Point2f from[4] = {{m[0].x, m[0].y}, {m[1].x, m[1].y}, {m[2].x, m[2].y}, {m[3].x, m[3].y}};
        const cv::Point2f to[4] = {{0, 0}, {kCanvasWidth, 0}, {kCanvasWidth, kCanvasHeight}, {0, kCanvasHeight}};
        cv::Mat canvas = cv::Mat::zeros(kCanvasRows, kCanvasColumns, CV_8UC1);
        cv::warpPerspective(rectified, canvas, cv::getPerspectiveTransform(from, to), canvas.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(0));
        // Corners are searched only inside the four windows, so other content of the canvas cannot
        // use up the limit of 40.
        cv::Mat mask = cv::Mat::zeros(canvas.size(), CV_8UC1);
        for (const Window& w : kWindows)
            cv::rectangle(mask, cv::Point(w.x0, w.y0), cv::Point(w.x1, w.y1), cv::Scalar(255), cv::FILLED, cv::LINE_8);
        std::vector<cv::Point2f> corners;
        cv::goodFeaturesToTrack(canvas, corners, 40, 0.1, kCornerSpacing, mask, 3, false, 0.04);
        cv::Point2f found[4] = {};
        // -1 means nothing found yet; a real distance is at least 0, so the first corner in a
        // window is accepted.
        double farthest[4] = {-1, -1, -1, -1};
        for (const cv::Point2f& c : corners)
            for (int i = 0; i < 4; ++i) {
                if (!kWindows[i].Holds(c))
                    continue;
                const double d = cv::norm(c - kReference);
                if (d > farthest[i]) {
                    farthest[i] = d;
                    found[i] = c;
                }
                // The windows do not overlap, so a corner belongs to one at most.
                break;
            }
        // A window without a corner leaves no frame to crop to.
        for (const double d : farthest)
            if (d < 0)
                return false;
        r_.topLeft = {found[0].x, found[0].y};
        r_.topRight = {found[1].x, found[1].y};
        r_.bottomLeft = {found[2].x, found[2].y};
        r_.bottomRight = {found[3].x, found[3].y};
        // Left and width come from the two bottom corners, top and height from the two right ones;
        // the top left corner has no part in the rectangle.
        r_.cornerRect = {static_cast<std::int32_t>(r_.bottomLeft.x), static_cast<std::int32_t>(r_.topRight.y),
                         static_cast<std::int32_t>(r_.bottomRight.x - r_.bottomLeft.x),
                         static_cast<std::int32_t>(r_.bottomRight.y - r_.topRight.y)};
        // The inset is taken off both sides: a corner rectangle 800 wide leaves 800 - 56.69, cut
        // to 743. It is computed before the rescaling below, while both are at 72 per inch.
        r_.cropRect = {static_cast<std::int32_t>(r_.cornerRect.x + kCropInset),
                       static_cast<std::int32_t>(r_.cornerRect.y + kCropInset),
                       static_cast<std::int32_t>(r_.cornerRect.width - 2 * kCropInset),
                       static_cast<std::int32_t>(r_.cornerRect.height - 2 * kCropInset)};
        // The marks were measured in the reduced rectified image. Scaled up, they fit the output
        // of sheetTransform, so canvasTransform is valid only after that one.
        const float s = static_cast<float>(r_.workScale);
        const cv::Point2f full[4] = {from[0] * s, from[1] * s, from[2] * s, from[3] * s};
        const float cw = float(r_.resolution * kCanvasWidthInches), ch = float(r_.resolution * kCanvasHeightInches);
        const cv::Point2f fullTo[4] = {{0, 0}, {cw, 0}, {cw, ch}, {0, ch}};
        r_.canvasTransform = ToArray(cv::getPerspectiveTransform(full, fullTo));
        // Moves both rectangles from 72 per inch to the chosen resolution. At the 72 that Run
        // sets, the factor is 1 and they stay as they are.
        const double k = r_.resolution / 72;
        for (IScanRect* rect : {&r_.cornerRect, &r_.cropRect})
            *rect = {static_cast<std::int32_t>(rect->x * k), static_cast<std::int32_t>(rect->y * k),
                     static_cast<std::int32_t>(rect->width * k), static_cast<std::int32_t>(rect->height * k)};
        return true;
    }

private:
    /// A column of marks: sorted top to bottom, those near the first kept,
    /// fitted and drawn as x = a y + b. The left column holds 3 or 4 marks,
    /// the right exactly 3.
    bool Column(std::vector<IScanPoint>& marks, cv::Mat& image, bool left)
    {
        if (marks.empty())
            return false;
        std::sort(marks.begin(), marks.end(), [](const IScanPoint& a, const IScanPoint& b) { return a.y < b.y; });
        const float reference = marks.front().x;
        // Marks 15 or more pixels aside from the topmost one are dropped before counting, so one
        // stray blob does not spoil the column.
        std::erase_if(marks, [reference](const IScanPoint& p) { return !(std::fabs(p.x - reference) < 15); });
        const bool count = left ? (marks.size() == 3 || marks.size() == 4) : marks.size() == 3;
        if (!count)
            return false;
        double slope = 0, intercept = 0, correlation = 0;
        const bool slanted = LinearRegression(marks, slope, intercept, correlation);
        // A column that stands upright within a few pixels has no
        // meaningful correlation; only a visibly slanted left column must
        // lie on a line.
        float lo = marks.front().x, hi = lo;
        for (const IScanPoint& p : marks) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        // The spread guards this test: with x values of 40, 41 and 40 it is 1, and the weak
        // correlation is ignored. At a spread of 3 or more, a correlation below 0.2 means the
        // marks do not line up.
        if (left && slanted && hi - lo >= 3 && std::fabs(correlation) < 0.2)
            return false;
        // The line x = a y + b, which stays finite for upright columns.
        std::vector<IScanPoint> swapped;
        // Fits x over y by swapping the coordinates, since y is what varies along a column.
        for (const IScanPoint& p : marks)
            swapped.push_back({p.y, p.x});
        double a = 0, b = reference;
        // A failed fit has zeroed a and b, so the upright line through the first mark is put back.
        if (!LinearRegression(swapped, a, b, correlation)) {
            a = 0;
            b = reference;
        }
        // Drawn black over the full height, through the marks, so the column and row lines cross
        // and give FitCanvas corners to find. With a = 0.01, b = 40 and 1000 rows it runs from
        // (40,0) to (50,1000).
        cv::line(image, cv::Point(Round(b), 0), cv::Point(Round(a * image.rows + b), image.rows), cv::Scalar(0), 1,
                 cv::LINE_8);
        return true;
    }

    bool Row(std::vector<IScanPoint>& marks, cv::Mat& image, std::size_t wanted)
    {
        if (marks.empty())
            return false;
        std::sort(marks.begin(), marks.end(), [](const IScanPoint& a, const IScanPoint& b) { return a.x < b.x; });
        const float reference = marks.front().y;
        // Measured against the leftmost mark, with a tighter limit than for columns: 10 pixels.
        std::erase_if(marks, [reference](const IScanPoint& p) { return !(std::fabs(p.y - reference) < 10); });
        if (marks.size() != wanted)
            return false;
        double slope = 0, intercept = reference, correlation = 0;
        // The fit fails when the marks share one x; a level line through the leftmost mark then
        // replaces the zeroed values.
        if (!LinearRegression(marks, slope, intercept, correlation)) {
            slope = 0;
            intercept = reference;
        }
        cv::line(image, cv::Point(0, Round(intercept)), cv::Point(image.cols, Round(slope * image.cols + intercept)),
                 cv::Scalar(0), 1, cv::LINE_8);
        return true;
    }

    // Borrowed, so the record must outlive the steps; Run creates them on its own stack.
    CQN_VeskIScanAnalysis& r_;
};

} // namespace

CQN_VeskIScanAnalysis::CQN_VeskIScanAnalysis() = default;
CQN_VeskIScanAnalysis::~CQN_VeskIScanAnalysis() = default;

bool CQN_VeskIScanAnalysis::Run(const CQN_Image& photo)
{
    // Cleared first, so that a failed run does not leave the group of an earlier one behind.
    resultGroup.reset();
    try {
        const cv::Mat bgr = ImageToBgrMat(photo);
        if (bgr.empty())
            return false;
        // Set before the steps, because FitCanvas builds canvasTransform and rescales the
        // rectangles with it.
        resolution = 72.0;
        Steps steps(*this);
        cv::Mat rectified;
        if (!steps.RectifySheet(bgr, rectified) || !steps.FindMarkLines(rectified) || !steps.FitCanvas(rectified))
            return false;
        cv::Mat straight = cv::Mat::zeros(bgr.rows, bgr.cols, CV_8UC3);
        cv::warpPerspective(bgr, straight, ToMat(sheetTransform), straight.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
        const int rows = static_cast<int>(resolution * kCanvasHeightInches);
        const int columns = static_cast<int>(resolution * kCanvasWidthInches);
        cv::Mat canvas = cv::Mat::zeros(rows, columns, CV_8UC3);
        // Second of two warps: canvasTransform starts from the straightened sheet, so applying it
        // to the photo itself would miss the marks.
        cv::warpPerspective(straight, canvas, ToMat(canvasTransform), canvas.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
        // The crop must lie on the canvas and hold something.
        const cv::Rect crop(cropRect.x, cropRect.y, cropRect.width, cropRect.height);
        // Tested before the crop is cut, because OpenCV raises an exception for a region that
        // leaves the matrix.
        if (crop.width < 1 || crop.height < 1 || crop.x < 0 || crop.y < 0 || crop.x + crop.width > canvas.cols ||
            crop.y + crop.height > canvas.rows)
            return false;
        // A view shares the canvas's pixels instead of copying them, so the canvas has to live
        // until the loop below is done.
        const cv::Mat view = canvas(crop);
        CQN_Image picture;
        if (!picture.Create(view.cols, view.rows, 24))
            return false;
        picture.SetResolution(72, 72);
        for (int y = 0; y < view.rows; ++y) {
            const auto* src = view.ptr<cv::Vec3b>(y);
            std::uint8_t* dst = picture.Pixels() + static_cast<std::size_t>(y) * picture.RowBytes();
            for (int x = 0; x < view.cols; ++x) {
                // Swaps blue-first back to red-first, the reverse of ImageToBgrMat.
                dst[x * 3] = src[x][2];
                dst[x * 3 + 1] = src[x][1];
                dst[x * 3 + 2] = src[x][0];
            }
        }
        // The picture goes straight into its object: no file stands between
        // this analysis and the next.
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        auto image = std::make_unique<CQN_VeskObjectImage>();
        if (!image->SetImage(picture, ImageStoreNew | ImageRender))
            return false;
        image->name = CQN_WideString("iscan");
        // The ratio is released so that both sides can take kPlacedSize even when the crop is not
        // square.
        image->SetKeepAspectRatio(false);
        (void)image->Resize(kPlacedSize, kPlacedSize);
        // The plain pointer is taken before ownership moves into the group, since the unique_ptr
        // is null after the move and the picture still has to be placed.
        CQN_VeskObject* placed = image.get();
        group->AddChild(std::move(image));
        (void)group->MoveTo(0, 0);
        (void)placed->MoveTo(kPlacedOffset, kPlacedOffset);
        // Handed over last, so resultGroup is set only once the picture is stored and placed.
        resultGroup = std::move(group);
        return true;
    } catch (const cv::Exception&) {
        // An OpenCV error counts as a failed analysis; other exceptions pass on to the caller.
        return false;
    }
}
