#pragma once
/// What a project file records of the cutter in use: the company and model
/// names beside the design, and the registration-mark settings of the model.
/// The cutter catalogue answers through this interface, which the program
/// registers with its services (RegisterProjectCutter); without one, or while
/// no cutter is in use, the files are written and read as without a current
/// cutter.

#include "foundation/text/WideString.h"
#include "foundation/xml/XmlReader.h"

class CQN_XmlWriter;

/// The mark layout of the current model, as the spool data records it.
struct CQN_VeskSpoolRegMarks
{
    double left = 0, top = 0, right = 0, bottom = 0;
    bool segmentsX = false, segmentsY = false;
    double stepX = 0, stepY = 0;
};

class CQN_VeskProjectCutter
{
public:
    virtual ~CQN_VeskProjectCutter() = default;
    /// False while no cutter is in use.
    [[nodiscard]] virtual bool HasCutter() const = 0;
    [[nodiscard]] virtual CQN_WideString GetCompanyName() const = 0;
    /// Empty when the cutter has no current model.
    [[nodiscard]] virtual CQN_WideString GetModelName() const = 0;
    /// Writes the mark set's attributes from `ty="` to the value of `bc`,
    /// without its closing quote; false, writing nothing, without a mark set.
    virtual bool WriteRegMarkAttributes(CQN_XmlWriter& writer) const = 0;
    /// Hands a `regmark` element of a file to the mark set.
    virtual void ReadRegMark(CQN_XmlNode element) = 0;
    /// The mark layout of the current model; false without a mark set.
    virtual bool GetRegMarkLayout(CQN_VeskSpoolRegMarks& layout) const = 0;
};

/// The registered cutter while a cutter is in use, otherwise null. Borrowed;
/// the program keeps it alive.
[[nodiscard]] CQN_VeskProjectCutter* GetProjectCutter();
void SetProjectCutter(CQN_VeskProjectCutter* cutter);
