#pragma once
/// The machine pictures of the cut preview. A layout draws one family of
/// cutters around the mat and tells the preview where the mat lies inside
/// that picture. The picture is built from up to six pieces (left end, right
/// end, middle body or beam, back shade, and a fifth and sixth part such as a
/// carriage, tray or foot), each one of our SVG drawings of
/// resources/cutui/machines/, parsed once per process and copied for every
/// layout. Setup stretches and places the pieces for the mat size and
/// orientation; the preview draws the back piece under the mat and the others
/// over the job, some translucent so that the job shows through the machine.
///
/// The preview (CQN_VeskControlCutPreview) owns its layout. Everything is in
/// inches; the pieces, as design objects, draw in the preview's content units
/// (1/96 inch).

#include <array>
#include <cstdint>
#include <memory>

class CQN_DrawingContext;
class CQN_VeskCutter;
class CQN_VeskDocument;
class CQN_VeskObject;

/// The eighteen machine layouts.
enum class MachineLayout : std::int32_t {
    Cameo, Portrait, SD, Orbel, Vimmer, VevorSmart1,
    KnkForce, KnkZing, Pemmick, SkyCut, Siser,
    Ecraft, Pazzles,
    Brondel, Dorsk, SilverBullet, Roland, Gazelle,
};
inline constexpr int kMachineLayoutCount = 18;

/// The places of the pieces of a layout.
enum class PiecePlace : int { Left = 0, Right = 1, Middle = 2, Back = 3, Fifth = 4, Sixth = 5 };

/// The piece drawing of a picture resource id, or null when there is none.
/// The drawings are parsed on first use and kept for the process; the
/// answer is a fresh copy that the caller owns, its drawn extent's top-left
/// at (0, 0).
[[nodiscard]] std::unique_ptr<CQN_VeskObject> LoadMachinePiece(int resourceId);

/// The base of the layouts, and the layout of cutters without a picture.
class CQN_VeskControlCutPreview_Cutter
{
public:
    CQN_VeskControlCutPreview_Cutter();
    virtual ~CQN_VeskControlCutPreview_Cutter();
    CQN_VeskControlCutPreview_Cutter(const CQN_VeskControlCutPreview_Cutter&) = delete;
    CQN_VeskControlCutPreview_Cutter& operator=(const CQN_VeskControlCutPreview_Cutter&) = delete;

    /// Loads and arranges the pieces for a mat a inches across the machine and
    /// b inches long, in the document's orientation, and sets the offsets. The
    /// cutter (may be null) gives the model index and the origin corner that
    /// some families read. True.
    virtual bool Setup(const CQN_VeskDocument& document, double a, double b, CQN_VeskCutter* cutter);
    /// The picture placed by the document's mat alone, the machine at the
    /// mat's far end (roll cutters; the others do nothing). True. The
    /// preview arranges through Setup.
    virtual bool SetupFromDocument(const CQN_VeskDocument& document, double a, double b);
    /// The pieces that lie over the job.
    virtual void DrawForeground(CQN_DrawingContext& context);
    /// The back piece, under the mat.
    virtual void DrawBackground(CQN_DrawingContext& context);
    /// Left + middle + right piece widths as placed, inches.
    [[nodiscard]] virtual double GetPictureWidth();
    /// The left piece's height, inches.
    [[nodiscard]] virtual double GetPictureHeight();

    [[nodiscard]] CQN_VeskObject* Piece(PiecePlace place) const { return pieces_[static_cast<int>(place)].get(); }

    double displayedMatWidth = 0;
    double displayedMatHeight = 0;
    double matLeftOffset = 0; ///< inches from the content origin to the mat's left edge
    double rightWidth = 0;
    double matTopOffset = 0;
    /// The preview turns the job by 180 degrees (tray-fed machines).
    bool rotate180 = false;

protected:
    /// Loads the pieces of the ids (0: no piece) into their places.
    void LoadPieces(const std::array<int, 6>& ids);
    /// Sets width and height of the displayed mat from a and b.
    void SetDisplayedMat(const CQN_VeskDocument& document, double a, double b);
    /// The visible, unlocked pieces turned a quarter about the centre of
    /// their joint bounds, then moved so that its top-left lands at (x, y).
    void TurnPicture(double x, double y);
    /// The visible, unlocked pieces moved so that their joint top-left
    /// lands at (x, y).
    void MoveGroup(double x, double y);
    /// The pieces with flags 7; `translucent` ones with flags 38 at the
    /// opacity (negative: the opacity in force). Restores the opacity.
    struct Drawn
    {
        PiecePlace place;
        bool translucent;
        double opacity;
    };
    void DrawPieces(CQN_DrawingContext& context, std::initializer_list<Drawn> pieces);

    std::array<std::unique_ptr<CQN_VeskObject>, 6> pieces_;
};

/// A new layout of that kind, empty until its Setup.
[[nodiscard]] std::unique_ptr<CQN_VeskControlCutPreview_Cutter> CreateMachineLayout(MachineLayout kind);
/// The layout a layout object was made as; null kind for the base.
[[nodiscard]] const char* MachineLayoutName(MachineLayout kind);

/// Beam width of a roll cutter for a mat a inches wide: whole feet, at
/// least one, plus an inch.
[[nodiscard]] double RollCutterBeamWidth(double a);
