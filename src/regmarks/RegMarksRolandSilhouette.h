#pragma once
/// Mark sets of two machine families that keep their parameters in a
/// `regmarks_silhouette` element of their own: filled discs that the Roland
/// sensor finds, and the Silhouette pattern of corner marks with, on the
/// current models, one filled square. Neither records expected positions
/// or names its marks.

#include <string_view>

#include "regmarks/MarkSetBase.h"

class CQN_XmlNode;

class CQN_VeskRegMarksSheetFamily : public CQN_VeskRegMarksBase
{
public:
    /// Draws the corner objects without labels.
    void DrawMarks(CQN_DrawingContext& context) const override;
    /// The print drawing of the four corner objects alone.
    void DrawMarksForPrint(CQN_DrawingContext& context) const override;
    /// Reads show, the four edge margins, size and thick as they stand.
    bool ReadXml(const CQN_XmlNode& element);
    /// "<regmarks_silhouette show=... />" and a line break.
    bool WriteXml(CQN_XmlWriter& writer) const;
    [[nodiscard]] std::string FormatXml() const;
};

/// Three (or four, layout "4") filled discs of 10 mm.
class CQN_VeskRegMarksRoland : public CQN_VeskRegMarksSheetFamily
{
public:
    CQN_VeskRegMarksRoland();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksRoland"; }
    void SetDefaults() override;
    /// The disc size is reset to 10 mm at every layout.
    bool ComputeLayout(const MarkLayoutInput& input) override;
};

/// Three corner marks on the SD model, a square and two corner marks on
/// the current models.
class CQN_VeskRegMarksSilhouette : public CQN_VeskRegMarksSheetFamily
{
public:
    CQN_VeskRegMarksSilhouette();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksSilhouette"; }
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// -1.0 to 4.0 inches inclusive.
    bool SetEdgeMarginLeft(double inches) override;
    bool SetEdgeMarginRight(double inches) override;
    bool SetEdgeMarginTop(double inches) override;
    bool SetEdgeMarginBottom(double inches) override;

    enum class Pattern { None, Sd, Current };
    /// Which pattern the machine gets: by brand, else by model index.
    [[nodiscard]] static Pattern PatternFor(const MarkLayoutInput::Cutter& cutter);
};
