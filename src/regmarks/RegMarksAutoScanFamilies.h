#pragma once
/// Sensor-read mark sets that differ from the plain sensor-read set in the
/// shape of their marks: small filled squares (with an edge bar in one
/// form), dots with one doubled dot, brackets with a third side on two
/// corners, a single corner mark, and two sets that keep the plain layout
/// with their own values.

#include "regmarks/RegMarksAutoScan.h"

/// Fixed thickness: only 1.0 mm is accepted, and it stores the default.
/// Size, thickness and margin restore their defaults; reading preferences
/// resets the thickness.
class CQN_VeskRegMarksFixedThickness : public CQN_VeskRegMarks_AutoScan
{
public:
    void SetDefaults() override;
    bool SetThickness(double mm) override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;
};

/// Four 3 mm squares whose outer corners the sensor reads.
class CQN_VeskRegMarks_AutoScanSumma : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanSumma();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanSumma"; }
    bool ComputeLayout(const MarkLayoutInput& input) override;
    void DrawMarks(CQN_DrawingContext& context) const override;
    void RenderMarks(CQN_DrawingContext& context) const override;
};

/// The squares and a long 3 mm bar along the bottom (portrait) or right edge.
class CQN_VeskRegMarks_AutoScanSummaOposXY : public CQN_VeskRegMarks_AutoScanSumma
{
public:
    CQN_VeskRegMarks_AutoScanSummaOposXY();
    ~CQN_VeskRegMarks_AutoScanSummaOposXY() override;
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanSummaOposXY"; }
    bool ComputeLayout(const MarkLayoutInput& input) override;
    void DrawMarks(CQN_DrawingContext& context) const override;
    void RenderMarks(CQN_DrawingContext& context) const override;
    /// The bar clears with the other marks.
    void ClearMarks(int flags) override;
    [[nodiscard]] CQN_VeskObjectShape* GetEdgeBar() const { return edgeBar_.get(); }

private:
    double edgeBarInset_ = 10.0;   ///< mm from the rectangle's corners
    double edgeBarDistance_ = 5.0; ///< mm from its edge to the bar's centre line
    std::unique_ptr<CQN_VeskObjectShape> edgeBar_;
};

/// 5 mm dots centred on the corners; the first one doubled 20 mm away, and
/// the segment dots of that edge doubled too.
class CQN_VeskRegMarks_AutoScanCircleKaspel : public CQN_VeskRegMarks_AutoScan
{
public:
    CQN_VeskRegMarks_AutoScanCircleKaspel();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanCircleKaspel"; }
    void SetDefaults() override;
    /// 0.2 to 4.0 mm inclusive.
    bool SetThickness(double mm) override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    void DrawMarks(CQN_DrawingContext& context) const override;
    void RenderMarks(CQN_DrawingContext& context) const override;

protected:
    void BuildScanSequence(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments) override;
};

/// Corner brackets outside the objects; two opposite ones have a third side.
class CQN_VeskRegMarks_AutoScanMutoh : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanMutoh();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanMutoh"; }
    bool ComputeLayout(const MarkLayoutInput& input) override;
};

/// One corner mark in the corner its layout names. Setters correct values
/// instead of refusing them; no alignment is computed here.
class CQN_VeskRegMarks_AutoScanPazzles : public CQN_VeskRegMarks
{
public:
    CQN_VeskRegMarks_AutoScanPazzles();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanPazzles"; }
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    [[nodiscard]] std::optional<MarkAlignment> ComputeAlignment() const override { return std::nullopt; }
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
};

/// The plain sensor layout with the KNK Force values (four brackets for "3ta").
class CQN_VeskRegMarks_AutoScanKnkForce : public CQN_VeskRegMarks_AutoScan
{
public:
    CQN_VeskRegMarks_AutoScanKnkForce();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanKnkForce"; }
    void SetDefaults() override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;
};

class CQN_VeskRegMarks_AutoScanTresswick3 : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanTresswick3();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanTresswick3"; }
};

/// Four marks of fixed size 5 mm inside the mat with 70 mm left free on
/// one side: T-bars on the edge beside that strip, corners elsewhere.
class CQN_VeskRegMarks_AutoScanKaspelSheet : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanKaspelSheet();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanKaspelSheet"; }
    bool ComputeLayout(const MarkLayoutInput& input) override;
};

/// The sensor layout with an alignment taken about the first mark: centres
/// where the diagonals cross, the angle averaged over the top and bottom
/// edges. Its eight fit points go to the cutters that fit a transform.
class CQN_VeskRegMarks_AutoScanVossel3 : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanVossel3();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanVossel3"; }
    [[nodiscard]] std::optional<MarkAlignment> ComputeAlignment() const override;
    bool FitPoints(std::array<MarkPoint, 4>& nominal, std::array<MarkPoint, 4>& measured) const override;
};
