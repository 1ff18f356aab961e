#include "cutui/preview/MachineLayouts.h"

#include "cutters/Cutter.h"
#include "document/Document.h"
#include "formats/svg/ImporterSvg.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "platform/system/ProgramPaths.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <span>
#include <sstream>

namespace {

/// The drawing of each picture resource id. Families share their drawings:
/// desktop craft cutters, roll-fed cutters, and a few parts of their own.
struct PictureFile
{
    int id;
    const char* file;
};

constexpr PictureFile kPictureFiles[] = {
    // Desktop cutters with a wide body: left, right, middle, back.
    {589, "craft-left"}, {590, "craft-right"}, {591, "craft-body-wide"}, {588, "craft-back-wide"},
    {763, "craft-left"}, {764, "craft-right"}, {765, "craft-body-wide"}, {762, "craft-back-wide"},
    {1400, "craft-left"}, {1401, "craft-right"}, {1402, "craft-body-wide"}, {1399, "craft-back-wide"},
    {1404, "craft-left"}, {1405, "craft-right"}, {1406, "craft-body-wide"}, {1403, "craft-back-wide"},
    {921, "craft-left"}, {922, "craft-right"}, {923, "craft-body-wide"}, {920, "craft-back-wide"},
    {937, "craft-left"}, {938, "craft-right"}, {939, "craft-body-wide"}, {936, "craft-back-wide"},
    {601, "craft-left"}, {602, "craft-right"}, {603, "craft-body-wide"}, {600, "craft-back-wide"},
    {1287, "craft-left"}, {1288, "craft-right"}, {1289, "craft-body-wide"}, {1286, "craft-back-wide"},
    {1391, "craft-left"}, {1392, "craft-right"}, {1393, "craft-body-wide"}, {1390, "craft-back-wide"},
    // Desktop cutters with a narrow body (letter-size machines).
    {593, "craft-left"}, {594, "craft-right"}, {595, "craft-body-narrow"}, {592, "craft-back-narrow"},
    {597, "craft-left"}, {598, "craft-right"}, {599, "craft-body-narrow"}, {596, "craft-back-narrow"},
    // Tray-fed cutter: the body, its back and the tray below.
    {577, "craft-left"}, {578, "craft-right"}, {579, "craft-body-wide"}, {580, "craft-back-wide"},
    {581, "craft-tray"},
    // Cutter with a carriage on the body and a foot under its right end.
    {542, "craft-left"}, {543, "craft-right"}, {544, "craft-body-wide"}, {540, "craft-back-wide"},
    {539, "craft-foot"}, {541, "carriage"},
    // Roll-fed cutters: stand ends, beam, roll shade and carriage.
    {582, "roll-left"}, {583, "roll-right"}, {584, "roll-beam"}, {585, "roll-back"}, {586, "carriage"},
    {875, "roll-left"}, {876, "roll-right"}, {877, "roll-beam"}, {873, "roll-back"}, {874, "carriage"},
    {547, "roll-left"}, {548, "roll-right"}, {549, "roll-beam"}, {545, "roll-back"}, {546, "carriage"},
    {560, "roll-left"}, {561, "roll-right"}, {562, "roll-beam"}, {558, "roll-back"}, {559, "carriage"},
};

/// One SVG user unit is 1/72 inch for the pieces.
constexpr std::uint32_t kImportAt72 = 0x20;
constexpr std::uint32_t kDrawPlain = DrawStroke | DrawFill | DrawChildren;                  // 7
constexpr std::uint32_t kDrawTranslucent = DrawFill | DrawChildren | DrawWorkspaceOpacity;  // 38

const char* PictureFileOf(int id)
{
    for (const PictureFile& row : kPictureFiles)
        if (row.id == id)
            return row.file;
    return nullptr;
}

/// The parsed drawings, by file name, for the life of the process.
class PictureCache
{
public:
    std::unique_ptr<CQN_VeskObject> Copy(const char* file)
    {
        std::lock_guard lock(mutex_);
        auto it = parsed_.find(file);
        if (it == parsed_.end())
            it = parsed_.emplace(file, Parse(file)).first;
        if (it->second == nullptr)
            return nullptr;
        return it->second->Clone(CloneGeometry);
    }

private:
    static std::unique_ptr<CQN_VeskObject> Parse(const std::string& file)
    {
        const std::string folder = vd::platform::ResourceFolder();
        if (folder.empty())
            return nullptr;
        std::ifstream in(folder + "/cutui/machines/" + file + ".svg", std::ios::binary);
        if (!in)
            return nullptr;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string svg = text.str();
        CQN_VeskObjectImporterSvg importer;
        std::unique_ptr<CQN_VeskObject> object = importer.ImportFromMemory(svg.data(), svg.size(), kImportAt72);
        if (object != nullptr && object->GetWidth() <= 0.0)
            return nullptr;
        return object;
    }

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<CQN_VeskObject>> parsed_;
};

PictureCache& Pictures()
{
    static PictureCache cache;
    return cache;
}

double Right(CQN_VeskObject& piece)
{
    return piece.GetLeft() + piece.GetWidth();
}

double Bottom(CQN_VeskObject& piece)
{
    return piece.GetTop() + piece.GetHeight();
}

void SetWidthOnly(CQN_VeskObject& piece, double width)
{
    piece.SetKeepAspectRatio(false);
    piece.SetWidth(width);
}

bool IsPortrait(const CQN_VeskDocument& document)
{
    return document.orientation == MatOrientation::Vertical;
}

/// The document's mat length (first dimension) and width (second), inches.
double MatLength(const CQN_VeskDocument& document)
{
    return document.mat_wu / 1000.0;
}

double MatWidth(const CQN_VeskDocument& document)
{
    return document.mat_hu / 1000.0;
}

} // namespace

std::unique_ptr<CQN_VeskObject> LoadMachinePiece(int resourceId)
{
    const char* file = PictureFileOf(resourceId);
    return file == nullptr ? nullptr : Pictures().Copy(file);
}

double RollCutterBeamWidth(double a)
{
    return std::max(12.0, 12.0 * std::floor((a + 11.0) / 12.0)) + 1.0;
}

// --- base ------------------------------------------------------------------------

CQN_VeskControlCutPreview_Cutter::CQN_VeskControlCutPreview_Cutter() = default;
CQN_VeskControlCutPreview_Cutter::~CQN_VeskControlCutPreview_Cutter() = default;

bool CQN_VeskControlCutPreview_Cutter::Setup(const CQN_VeskDocument&, double, double, CQN_VeskCutter*)
{
    return true;
}

bool CQN_VeskControlCutPreview_Cutter::SetupFromDocument(const CQN_VeskDocument&, double, double)
{
    return true;
}

void CQN_VeskControlCutPreview_Cutter::DrawForeground(CQN_DrawingContext&) {}

void CQN_VeskControlCutPreview_Cutter::DrawBackground(CQN_DrawingContext& context)
{
    if (CQN_VeskObject* back = Piece(PiecePlace::Back))
        back->Draw(context, kDrawPlain);
}

double CQN_VeskControlCutPreview_Cutter::GetPictureWidth()
{
    double width = 0;
    for (const PiecePlace place : {PiecePlace::Left, PiecePlace::Middle, PiecePlace::Right})
        if (CQN_VeskObject* piece = Piece(place))
            width += piece->GetWidth();
    return width;
}

double CQN_VeskControlCutPreview_Cutter::GetPictureHeight()
{
    CQN_VeskObject* left = Piece(PiecePlace::Left);
    return left != nullptr ? left->GetHeight() : 0.0;
}

void CQN_VeskControlCutPreview_Cutter::LoadPieces(const std::array<int, 6>& ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        pieces_[i] = ids[i] != 0 ? LoadMachinePiece(ids[i]) : nullptr;
}

void CQN_VeskControlCutPreview_Cutter::SetDisplayedMat(const CQN_VeskDocument& document, double a, double b)
{
    displayedMatWidth = IsPortrait(document) ? a : b;
    displayedMatHeight = IsPortrait(document) ? b : a;
}

void CQN_VeskControlCutPreview_Cutter::MoveGroup(double x, double y)
{
    double left = 0, top = 0;
    bool any = false;
    for (auto& piece : pieces_) {
        if (piece == nullptr || !piece->IsVisible() || piece->IsLocked())
            continue;
        left = any ? std::min(left, piece->GetLeft()) : piece->GetLeft();
        top = any ? std::min(top, piece->GetTop()) : piece->GetTop();
        any = true;
    }
    if (!any)
        return;
    for (auto& piece : pieces_)
        if (piece != nullptr && piece->IsVisible() && !piece->IsLocked())
            piece->MoveTo(piece->GetLeft() + x - left, piece->GetTop() + y - top);
}

void CQN_VeskControlCutPreview_Cutter::TurnPicture(double x, double y)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (auto& piece : pieces_) {
        if (piece == nullptr || !piece->IsVisible() || piece->IsLocked())
            continue;
        const double l = piece->GetLeft(), t = piece->GetTop();
        const double r = l + piece->GetWidth(), b = t + piece->GetHeight();
        x0 = any ? std::min(x0, l) : l;
        y0 = any ? std::min(y0, t) : t;
        x1 = any ? std::max(x1, r) : r;
        y1 = any ? std::max(y1, b) : b;
        any = true;
    }
    if (!any)
        return;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (auto& piece : pieces_) {
        if (piece == nullptr || !piece->IsVisible() || piece->IsLocked())
            continue;
        piece->SetReferencePoint(cx, cy);
        piece->Rotate(90.0);
    }
    MoveGroup(x, y);
}

void CQN_VeskControlCutPreview_Cutter::DrawPieces(CQN_DrawingContext& context, std::initializer_list<Drawn> pieces)
{
    double& opacity = DrawSettings().workspaceFillOpacity;
    const double saved = opacity;
    cairo_save(context.GetCairo());
    for (const Drawn& drawn : pieces) {
        CQN_VeskObject* piece = Piece(drawn.place);
        if (piece == nullptr)
            continue;
        opacity = drawn.opacity >= 0 ? drawn.opacity : saved;
        piece->Draw(context, drawn.translucent ? kDrawTranslucent : kDrawPlain);
    }
    opacity = saved;
    cairo_restore(context.GetCairo());
}

// --- the families ------------------------------------------------------------------

namespace {

/// How the translucent parts of a picture are drawn over the job.
enum class Foreground {
    Opaque3,       ///< left, middle, right plain
    Bodies03,      ///< ends at the opacity in force, middle at 0.3
    Bodies02,      ///< ends at the opacity in force, middle at 0.2
    Roll04,        ///< ends at the opacity in force, middle and carriage at 0.4
    Tray,          ///< ends plain, middle and tray at 0.3
    Gazelle,       ///< ends plain, beam at 0.5, carriage at 0.4
    Opaque6,       ///< everything plain
};

struct LayoutRow
{
    MachineLayout kind;
    const char* name;
    std::array<int, 6> ids; ///< left, right, middle, back, fifth, sixth
    Foreground foreground;
    /// Desktop machines (inches): the mat width shown whatever the mat (0:
    /// the mat's own), the mat width shown for each model by model index,
    /// and the distance from the right end's left edge to the mat's left
    /// edge in portrait, plus the mat width for a body that grows with it.
    double shownMatWidth = 0;
    std::span<const double> matWidthsByModel = {};
    double rightEndToMat = 14.0;
    bool bodyFollowsMat = false;
    /// The mat begins an inch after the left end instead.
    bool matAfterLeftEnd = false;
    /// Roll-fed machines (inches): a fixed beam (0: as wide as the
    /// material needs), the beam's drop below the ends, the right end level
    /// with the left one, and the carriage's gap to the beam's right end.
    double beamWidth = 0;
    double beamDrop = 0;
    bool rightEndLevel = false;
    double carriageGap = 0;
};

constexpr double kCameoMatWidths[] = {12.0, 15.0, 24.0};

constexpr LayoutRow kLayouts[kMachineLayoutCount] = {
    {.kind = MachineLayout::Cameo,
     .name = "Cameo",
     .ids = {589, 590, 591, 588, 0, 0},
     .foreground = Foreground::Opaque3,
     .matWidthsByModel = kCameoMatWidths,
     .rightEndToMat = 2.0,
     .bodyFollowsMat = true},
    {.kind = MachineLayout::Portrait,
     .name = "Portrait",
     .ids = {593, 594, 595, 592, 0, 0},
     .foreground = Foreground::Opaque3,
     .rightEndToMat = 10.0},
    {.kind = MachineLayout::SD,
     .name = "SD",
     .ids = {597, 598, 599, 596, 0, 0},
     .foreground = Foreground::Opaque3,
     .rightEndToMat = 10.0},
    {.kind = MachineLayout::Orbel,
     .name = "Orbel",
     .ids = {763, 764, 765, 762, 0, 0},
     .foreground = Foreground::Opaque3,
     .matAfterLeftEnd = true},
    {.kind = MachineLayout::Vimmer,
     .name = "Vimmer",
     .ids = {1400, 1401, 1402, 1399, 0, 0},
     .foreground = Foreground::Bodies02,
     .shownMatWidth = 12.0},
    {.kind = MachineLayout::VevorSmart1,
     .name = "VevorSmart1",
     .ids = {1404, 1405, 1406, 1403, 0, 0},
     .foreground = Foreground::Bodies02,
     .shownMatWidth = 12.0},
    {MachineLayout::KnkForce, "KnkForce", {921, 922, 923, 920, 0, 0}, Foreground::Bodies03},
    {MachineLayout::KnkZing, "KnkZing", {937, 938, 939, 936, 0, 0}, Foreground::Bodies03},
    {MachineLayout::Pemmick, "Pemmick", {601, 602, 603, 600, 0, 0}, Foreground::Bodies03},
    {MachineLayout::SkyCut, "SkyCut", {1287, 1288, 1289, 1286, 0, 0}, Foreground::Bodies03},
    {MachineLayout::Siser, "Siser", {1391, 1392, 1393, 1390, 0, 0}, Foreground::Bodies02},
    {MachineLayout::Ecraft, "Ecraft", {577, 578, 579, 580, 581, 0}, Foreground::Tray},
    {MachineLayout::Pazzles, "Pazzles", {542, 543, 544, 540, 541, 539}, Foreground::Opaque6},
    {.kind = MachineLayout::Brondel,
     .name = "Brondel",
     .ids = {582, 583, 584, 585, 586, 0},
     .foreground = Foreground::Roll04,
     .beamDrop = 0.6,
     .rightEndLevel = true,
     .carriageGap = 1.5},
    {.kind = MachineLayout::Dorsk,
     .name = "Dorsk",
     .ids = {875, 876, 877, 873, 874, 0},
     .foreground = Foreground::Roll04,
     .rightEndLevel = true,
     .carriageGap = 1.5},
    {MachineLayout::SilverBullet, "SilverBullet", {547, 548, 549, 545, 546, 0}, Foreground::Roll04},
    {MachineLayout::Roland, "Roland", {597, 598, 599, 596, 0, 0}, Foreground::Roll04},
    {.kind = MachineLayout::Gazelle,
     .name = "Gazelle",
     .ids = {560, 561, 562, 558, 559, 0},
     .foreground = Foreground::Gazelle,
     .beamWidth = 14.0,
     .carriageGap = 2.0},
};

const LayoutRow& RowOf(MachineLayout kind)
{
    return kLayouts[static_cast<int>(kind)];
}

/// A layout of the table: loads its row's pieces and draws its foreground.
class TableLayout : public CQN_VeskControlCutPreview_Cutter
{
public:
    explicit TableLayout(MachineLayout kind) : row_(RowOf(kind)) {}

    void DrawForeground(CQN_DrawingContext& context) override
    {
        using P = PiecePlace;
        switch (row_.foreground) {
        case Foreground::Opaque3:
            DrawPieces(context, {{P::Left, false, -1}, {P::Middle, false, -1}, {P::Right, false, -1}});
            break;
        case Foreground::Bodies03:
        case Foreground::Bodies02: {
            const double body = row_.foreground == Foreground::Bodies03 ? 0.3 : 0.2;
            DrawPieces(context, {{P::Left, true, -1}, {P::Right, true, -1}, {P::Middle, true, body}});
            break;
        }
        case Foreground::Roll04:
            DrawPieces(context,
                       {{P::Left, true, -1}, {P::Right, true, -1}, {P::Middle, true, 0.4}, {P::Fifth, true, 0.4}});
            break;
        case Foreground::Tray:
            DrawPieces(context,
                       {{P::Left, false, -1}, {P::Right, false, -1}, {P::Middle, true, 0.3}, {P::Fifth, true, 0.3}});
            break;
        case Foreground::Gazelle:
            DrawPieces(context,
                       {{P::Left, false, -1}, {P::Right, false, -1}, {P::Middle, true, 0.5}, {P::Fifth, true, 0.4}});
            break;
        case Foreground::Opaque6:
            DrawPieces(context, {{P::Left, false, -1}, {P::Middle, false, -1}, {P::Right, false, -1},
                                 {P::Fifth, false, -1}, {P::Sixth, false, -1}});
            break;
        }
    }

protected:
    /// Loads the pieces and takes the first offsets from their sizes; false
    /// when a piece the layout needs is missing.
    bool Begin()
    {
        LoadPieces(row_.ids);
        for (std::size_t i = 0; i < 4; ++i)
            if (pieces_[i] == nullptr)
                return false;
        initialLeft_ = L().GetWidth();
        initialTop_ = M().GetHeight();
        matLeftOffset = initialLeft_;
        matTopOffset = initialTop_;
        rightWidth = R().GetWidth();
        return true;
    }
    /// The machine at the far end of the mat: the body and its shade beside
    /// the left end (`drop` lower), the right end after the body. With
    /// `belowMat` the group starts at the mat's length, below the mat in
    /// portrait and right of it in landscape, so that the body hides none of
    /// the mat; without it the body ends at the mat's length.
    void ArrangeAtFarEnd(const CQN_VeskDocument& document, double drop, bool belowMat)
    {
        const bool siser = row_.kind == MachineLayout::Siser;
        const double length = MatLength(document), width = MatWidth(document);
        M().MoveTo(Right(L()), L().GetTop() + drop);
        R().SetLeft(Right(M()));
        B().MoveTo(Right(L()), L().GetTop() + drop);
        if (IsPortrait(document)) {
            MoveGroup(0, belowMat ? length : length - M().GetHeight());
            matLeftOffset = siser ? L().GetWidth() : Right(M()) - width;
            matTopOffset = 0;
            rightWidth = R().GetWidth();
        } else {
            // The body is measured turned.
            TurnPicture(0, 0);
            MoveGroup(belowMat ? length : length - M().GetWidth(), 0);
            matLeftOffset = 0;
            matTopOffset = siser ? B().GetHeight() + R().GetHeight() - width : initialLeft_;
        }
    }
    CQN_VeskObject& L() const { return *Piece(PiecePlace::Left); }
    CQN_VeskObject& R() const { return *Piece(PiecePlace::Right); }
    CQN_VeskObject& M() const { return *Piece(PiecePlace::Middle); }
    CQN_VeskObject& B() const { return *Piece(PiecePlace::Back); }
    CQN_VeskObject* F5() const { return Piece(PiecePlace::Fifth); }
    CQN_VeskObject* F6() const { return Piece(PiecePlace::Sixth); }

    const LayoutRow& row_;
    double initialLeft_ = 0;
    double initialTop_ = 0;
};

/// Machines with the mat fed under the body from the front (rule A).
class DesktopLayout : public TableLayout
{
public:
    using TableLayout::TableLayout;

    bool Setup(const CQN_VeskDocument& document, double a, double b, CQN_VeskCutter* cutter) override
    {
        if (row_.shownMatWidth > 0)
            a = row_.shownMatWidth;
        const bool loaded = Begin();
        if (cutter != nullptr) {
            const int model = cutter->GetModelIndex();
            if (model >= 0 && static_cast<std::size_t>(model) < row_.matWidthsByModel.size())
                a = row_.matWidthsByModel[static_cast<std::size_t>(model)];
        }
        SetDisplayedMat(document, a, b);
        if (!loaded)
            return true;
        if (row_.bodyFollowsMat) {
            SetWidthOnly(M(), M().GetWidth() * a / 12.0);
            SetWidthOnly(B(), B().GetWidth() * a / 12.0);
        }
        M().MoveTo(Right(L()), 0);
        R().MoveTo(Right(M()), 0);
        B().MoveTo(Right(L()), 0);
        L().MoveTo(0, 0);
        const double c = row_.bodyFollowsMat ? a + row_.rightEndToMat : row_.rightEndToMat;
        if (IsPortrait(document)) {
            matLeftOffset = row_.matAfterLeftEnd ? Right(L()) + 1.0 : R().GetLeft() - c;
            matTopOffset = M().GetHeight();
            rightWidth = R().GetWidth();
        } else {
            TurnPicture(0, 0);
            matLeftOffset = initialTop_;
            matTopOffset = c - a + initialLeft_;
        }
        return true;
    }
};

/// Machines that sit at the far end of the mat (rules B and S).
class BottomLayout : public TableLayout
{
public:
    using TableLayout::TableLayout;

    bool Setup(const CQN_VeskDocument& document, double a, double b, CQN_VeskCutter*) override
    {
        SetDisplayedMat(document, a, b);
        if (Begin())
            ArrangeAtFarEnd(document, row_.kind == MachineLayout::Siser ? 0.2 : 0.0, true);
        return true;
    }
};

/// The tray-fed machine, drawn at the bottom of the mat area (rule E).
class TrayLayout : public TableLayout
{
public:
    explicit TrayLayout(MachineLayout kind) : TableLayout(kind) { rotate180 = true; }

    bool Setup(const CQN_VeskDocument& document, double a, double b, CQN_VeskCutter*) override
    {
        SetDisplayedMat(document, a, b);
        if (!Begin() || F5() == nullptr)
            return true;
        CQN_VeskObject& tray = *F5();
        const double g = IsPortrait(document) ? MatLength(document) : MatWidth(document);
        SetWidthOnly(M(), 12.0);
        SetWidthOnly(B(), 12.0);
        M().SetLeft(Right(L()));
        R().SetLeft(Right(M()));
        tray.MoveTo(Right(M()) - tray.GetWidth(), Bottom(M()));
        B().MoveTo(Right(L()), M().GetTop());
        const double top = g - M().GetHeight() - tray.GetHeight();
        for (CQN_VeskObject* piece : {&L(), &R(), &M(), &B()})
            piece->SetTop(top);
        tray.SetTop(Bottom(M()));
        if (IsPortrait(document)) {
            matLeftOffset = L().GetWidth();
            matTopOffset = 0;
        } else {
            matLeftOffset = 0;
            matTopOffset = M().GetWidth() + R().GetWidth() - g;
            TurnPicture(12.0 - M().GetHeight() - tray.GetHeight(), 0);
        }
        return true;
    }
};

/// The machine with a carriage and a foot (rule P).
class CarriageLayout : public TableLayout
{
public:
    using TableLayout::TableLayout;

    bool Setup(const CQN_VeskDocument& document, double a, double b, CQN_VeskCutter*) override
    {
        SetDisplayedMat(document, a, b);
        if (!Begin() || F5() == nullptr || F6() == nullptr)
            return true;
        CQN_VeskObject& head = *F5();
        CQN_VeskObject& foot = *F6();
        rightWidth = R().GetWidth() + foot.GetWidth();
        M().SetLeft(Right(L()));
        R().SetLeft(Right(M()));
        foot.MoveTo(Right(M()) - foot.GetWidth(), Bottom(M()));
        head.MoveTo(Right(M()) - head.GetWidth(), M().GetTop() + M().GetHeight() / 2 - head.GetHeight() / 2);
        B().MoveTo(Right(L()), Bottom(M()));
        if (IsPortrait(document)) {
            matLeftOffset = Right(M()) - a - foot.GetWidth();
            matTopOffset = M().GetHeight();
            rightWidth = R().GetWidth() + foot.GetWidth();
        } else {
            TurnPicture(0, 0);
            matLeftOffset = initialTop_;
            matTopOffset = foot.GetHeight() + initialLeft_;
        }
        return true;
    }
};

} // namespace

/// Roll-fed cutters: a beam as wide as the material needs, the machine at
/// the origin's end of the mat.
class CQN_VeskControlCutPreview_Hpgl : public TableLayout
{
public:
    using TableLayout::TableLayout;

    bool SetupFromDocument(const CQN_VeskDocument& document, double a, double b) override
    {
        SetDisplayedMat(document, a, b);
        if (BuildPicture(a))
            ArrangeAtFarEnd(document, 0.0, false);
        return true;
    }

    bool Setup(const CQN_VeskDocument& document, double a, double b, CQN_VeskCutter* cutter) override
    {
        SetDisplayedMat(document, a, b);
        if (!BuildPicture(a))
            return true;
        const int code = cutter != nullptr ? cutter->GetOriginCorner() : 0;
        if (IsPortrait(document)) {
            if (code == 0) {
                // The mat starts under the beam's lower edge, which a dropped
                // beam pushes down and a carriage hanging below the beam
                // pushes further.
                MoveGroup(0, 0);
                matLeftOffset = L().GetWidth();
                matTopOffset = Bottom(M());
                if (CQN_VeskObject* head = F5())
                    matTopOffset = std::max(matTopOffset, Bottom(*head));
            } else {
                // The machine stands below the far end of the mat: the
                // picture takes none of the mat from sight.
                MoveGroup(0, b);
                matLeftOffset = L().GetWidth() + 0.5;
                matTopOffset = 0;
            }
            rightWidth = R().GetWidth();
        } else {
            TurnPicture(0, 0);
            if (code == 0) {
                // The mat runs down the turned beam from its upper end,
                // beside the beam and any carriage standing out from it, so
                // the stand ends lie beyond the mat's two ends.
                matLeftOffset = Right(M());
                if (CQN_VeskObject* head = F5())
                    matLeftOffset = std::max(matLeftOffset, Right(*head));
                matTopOffset = M().GetTop();
            } else {
                MoveGroup(b, 0); // right of the mat's far end
                matLeftOffset = 0;
                matTopOffset = R().GetHeight() + 0.5;
            }
        }
        return true;
    }

    /// Loads the pieces and sizes the beam for a mat a inches wide; false
    /// when a piece is missing.
    bool BuildPicture(double a)
    {
        if (!Begin())
            return false;
        const double beam = row_.beamWidth > 0 ? row_.beamWidth : RollCutterBeamWidth(a);
        const double gap = row_.carriageGap;
        SetWidthOnly(M(), beam);
        M().MoveTo(Right(L()), L().GetTop() + row_.beamDrop);
        R().MoveTo(Right(M()), row_.rightEndLevel ? L().GetTop() : R().GetTop());
        SetWidthOnly(B(), beam);
        B().MoveTo(Right(L()), L().GetTop());
        if (CQN_VeskObject* head = F5())
            head->MoveTo(Right(M()) - gap - head->GetWidth(),
                         M().GetTop() + M().GetHeight() / 2 - head->GetHeight() / 2);
        matLeftOffset = L().GetWidth();
        matTopOffset = M().GetHeight();
        rightWidth = R().GetWidth();
        return true;
    }
};

// --- the machines ------------------------------------------------------------------

#define VD_MACHINE_LAYOUT(Name, Family)                                                                               \
    class CQN_VeskControlCutPreview_##Name final : public Family                                                       \
    {                                                                                                                  \
    public:                                                                                                            \
        CQN_VeskControlCutPreview_##Name() : Family(MachineLayout::Name) {}                                            \
    };

VD_MACHINE_LAYOUT(Cameo, DesktopLayout)
VD_MACHINE_LAYOUT(Portrait, DesktopLayout)
VD_MACHINE_LAYOUT(SD, DesktopLayout)
VD_MACHINE_LAYOUT(Orbel, DesktopLayout)
VD_MACHINE_LAYOUT(Vimmer, DesktopLayout)
VD_MACHINE_LAYOUT(VevorSmart1, DesktopLayout)
VD_MACHINE_LAYOUT(KnkForce, BottomLayout)
VD_MACHINE_LAYOUT(KnkZing, BottomLayout)
VD_MACHINE_LAYOUT(Pemmick, BottomLayout)
VD_MACHINE_LAYOUT(SkyCut, BottomLayout)
VD_MACHINE_LAYOUT(Siser, BottomLayout)
VD_MACHINE_LAYOUT(Ecraft, TrayLayout)
VD_MACHINE_LAYOUT(Pazzles, CarriageLayout)
VD_MACHINE_LAYOUT(Brondel, CQN_VeskControlCutPreview_Hpgl)
VD_MACHINE_LAYOUT(Dorsk, CQN_VeskControlCutPreview_Hpgl)
VD_MACHINE_LAYOUT(SilverBullet, CQN_VeskControlCutPreview_Hpgl)
VD_MACHINE_LAYOUT(Roland, CQN_VeskControlCutPreview_Hpgl)
VD_MACHINE_LAYOUT(Gazelle, CQN_VeskControlCutPreview_Hpgl)

#undef VD_MACHINE_LAYOUT

std::unique_ptr<CQN_VeskControlCutPreview_Cutter> CreateMachineLayout(MachineLayout kind)
{
    using M = MachineLayout;
    switch (kind) {
    case M::Cameo: return std::make_unique<CQN_VeskControlCutPreview_Cameo>();
    case M::Portrait: return std::make_unique<CQN_VeskControlCutPreview_Portrait>();
    case M::SD: return std::make_unique<CQN_VeskControlCutPreview_SD>();
    case M::Orbel: return std::make_unique<CQN_VeskControlCutPreview_Orbel>();
    case M::Vimmer: return std::make_unique<CQN_VeskControlCutPreview_Vimmer>();
    case M::VevorSmart1: return std::make_unique<CQN_VeskControlCutPreview_VevorSmart1>();
    case M::KnkForce: return std::make_unique<CQN_VeskControlCutPreview_KnkForce>();
    case M::KnkZing: return std::make_unique<CQN_VeskControlCutPreview_KnkZing>();
    case M::Pemmick: return std::make_unique<CQN_VeskControlCutPreview_Pemmick>();
    case M::SkyCut: return std::make_unique<CQN_VeskControlCutPreview_SkyCut>();
    case M::Siser: return std::make_unique<CQN_VeskControlCutPreview_Siser>();
    case M::Ecraft: return std::make_unique<CQN_VeskControlCutPreview_Ecraft>();
    case M::Pazzles: return std::make_unique<CQN_VeskControlCutPreview_Pazzles>();
    case M::Brondel: return std::make_unique<CQN_VeskControlCutPreview_Brondel>();
    case M::Dorsk: return std::make_unique<CQN_VeskControlCutPreview_Dorsk>();
    case M::SilverBullet: return std::make_unique<CQN_VeskControlCutPreview_SilverBullet>();
    case M::Roland: return std::make_unique<CQN_VeskControlCutPreview_Roland>();
    case M::Gazelle: return std::make_unique<CQN_VeskControlCutPreview_Gazelle>();
    }
    return nullptr;
}

const char* MachineLayoutName(MachineLayout kind)
{
    return RowOf(kind).name;
}
