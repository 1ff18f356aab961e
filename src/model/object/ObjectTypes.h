#pragma once
/// Codes and process-wide values of the design object model. The codes are
/// stored in project files and binary records; they keep their values.

#include <cstdint>

/// What an object is (`CQN_VeskObject::kind`).
enum class ObjectKind : std::int32_t {
    Plain = 0,
    Group = 1,
    Shape = 2, ///< path-bearing shape, freehand drawing, weed box, path-engine result
    Glyph = 5,
    HiliteBox = 6,
    Text = 8,
    Path = 10,
    Rhinestone = 11,
    Image = 13, ///< image or pattern
    Layer = 16,
    GroupPath = 17, ///< a text on a path bound to the shape it follows
    Root = 18,
    ClipChild = 19, ///< group-like; inserting one makes it its parent's linked object
    Pierce = 20,
    Dash = 21,
    Canvas = 22,
    GroupLike23 = 23,
    GroupLike24 = 24,
    NestPart = 9000,
};

/// Kinds that hold children like groups: 1, 16, 19, 23 and 24.
constexpr bool IsGroupLikeKind(ObjectKind k)
{
    return k == ObjectKind::Group || k == ObjectKind::Layer || k == ObjectKind::ClipChild ||
           k == ObjectKind::GroupLike23 || k == ObjectKind::GroupLike24;
}

/// `cutdraw_type`.
enum class CutStyle : std::int32_t {
    Cut = 0,
    Draw = 1,
    Score = 2,
    PrintCutCut = 3,
    PrintCutPrint = 4,
    ColorLayerKeyCut = 5,
    FlexCut = 6,
    FlexCutDorsk = 7,
    Creasing = 8,
    None = 9,
};

enum class FillType : std::int32_t { None = 0, Color = 1, Pattern = 2, Gradient = 3 };
enum class StrokeType : std::int32_t { None = 0, Color = 1, Pen = 2 };
enum class ObjectStyle : std::int32_t { Normal = 0, Shadow = 1, Blackout = 2, ShadowBlackout = 3, Mixed = 4 };
enum class ShadowType : std::int32_t { Straight = 0, Rounded = 1, Pointed = 2 };
enum class StrokeCap : std::int32_t { Butt = 0, Round = 1, Square = 2 };
enum class StrokeJoin : std::int32_t { Miter = 0, Round = 1, Bevel = 2 };
enum class ClipMode : std::int32_t { None = 0, Parent = 1, Mask = 2 }; ///< project letters "n", "p", "m"
enum class FillRule : std::int32_t { EvenOdd = 0, NonZero = 1 };
enum class RotateType : std::int32_t { Angle = 0, Skew = 1, Mixed = 2 };

/// Transform flag bits (`ApplyMatrix`, `ConcatMatrix`, `SetMatrixFlags`, ...).
enum TransformFlag : unsigned {
    TransformMatrixOnly = 0x1,     ///< leave the paths; only the matrix bookkeeping happens
    TransformBake = 0x2,           ///< write the result into the base positions, reset the matrices
    TransformStore = 0x4,          ///< keep the result in `transform`; without it a preview
    TransformCommitFirst = 0x8,    ///< with TransformBake: first copy current into base positions
    TransformCommitProjected = 0x10, ///< TransformPaths: projected positions become base positions
    TransformNoParentBounds = 0x20, ///< do not refresh the ancestors' bounds
};

/// Flags of `Clone`.
enum CloneFlag : unsigned {
    CloneGeometry = 0x1, ///< paths, transform and both rectangles
    CloneKeepId = 0x2,   ///< the copy takes the source's id
};

/// Flags of `CopyAttributesTo` (and the second argument of `Clone`).
enum AttributeFlag : unsigned {
    AttrStroke = 0x1,
    AttrFill = 0x2,
    AttrRhinestone = 0x4,
    AttrLattice = 0x8,
    AttrNames = 0x10,
    AttrShadow = 0x20,   ///< shadow size, type and miter
    AttrStyle = 0x40,
    AttrLayer = 0x100,   ///< layer colour, visibility, lock and, for containers, `expanded`
    AttrLineFill = 0x400,
    AttrPierce = 0x800,
    AttrMaterialPreset = 0x1000,
    AttrTemplate = 0x2000,
    AttrAll = 0xffff,
};

/// Internal units per inch; geometry inside the model is 1/96 inch.
inline constexpr double UnitsPerInch = 96.0;

/// The next object id; each constructed object takes it and raises it.
/// Readers raise it above every id they store (`NoteObjectIdInUse`).
inline std::int32_t ObjectIdCounter = 1;

/// Model changes since the last reset. A command resets it, edits, reads it
/// and commits its undo step only when it grew. Wraps as unsigned 32 bits.
inline std::uint32_t ChangeCounter = 0;
/// The same counter under the name the document operations use.
inline std::uint32_t& DocumentChangeCounter = ChangeCounter;

/// Given to new objects; set by the main window from the user's preferences.
inline bool DefaultKeepAspectRatio = false;
inline double DefaultShadowSize = 0.05; ///< inches

void SetDefaultShadowSize(double inches);

/// Keeps the id counter above an id that an object read from a file carries,
/// so that later objects never repeat it.
void NoteObjectIdInUse(std::int32_t id);
