#pragma once
/// What a document needs of the cutter in use: its margins for the cuttable
/// area, the corner its origin lies in, and the changed mark of its
/// registration-mark set. The cutter catalogue, above this library, answers
/// through this interface; the application registers it. Without one the
/// document behaves as without a cutter: margins and origin 0.

class CQN_VeskCurrentCutter
{
public:
    virtual ~CQN_VeskCurrentCutter() = default;
    /// Margins of the current cutter in inches; false when there is none.
    virtual bool GetMargins(double& left, double& right, double& top, double& bottom) const = 0;
    /// The origin corner code of the current brand (0 to 3); -1 without one.
    [[nodiscard]] virtual int GetOriginCorner() const = 0;
    /// Marks the current model's registration-mark set as changed, if any.
    virtual void MarkRegMarksChanged() = 0;
};

/// The registered source, or null. Borrowed; the application keeps it alive.
[[nodiscard]] CQN_VeskCurrentCutter* GetCurrentCutterSource();
void SetCurrentCutterSource(CQN_VeskCurrentCutter* source);
