#pragma once
/// What the project files record of the cutter in use, answered from the
/// current brand of the user's cutter list and its current model: the names
/// beside the design and the model's registration-mark set. Holds nothing of
/// its own; every answer follows the list as it is at that moment.

#include "project/ProjectCutter.h"

class CQN_VeskCatalogueProjectCutter : public CQN_VeskProjectCutter
{
public:
    [[nodiscard]] bool HasCutter() const override;
    [[nodiscard]] CQN_WideString GetCompanyName() const override;
    [[nodiscard]] CQN_WideString GetModelName() const override;
    bool WriteRegMarkAttributes(CQN_XmlWriter& writer) const override;
    void ReadRegMark(CQN_XmlNode element) override;
    bool GetRegMarkLayout(CQN_VeskSpoolRegMarks& layout) const override;
};

/// Lets every project file written or read name the cutter in use and carry
/// its mark settings.
void RegisterProjectCutter();
