/*
 * Turns each request about the cutter into a fresh lookup of the current brand, its settings or
 * its mark set. Null is an ordinary result here: names come back empty, the bool methods answer
 * false and a mark element being read is ignored. RegisterProjectCutter puts the one shared object
 * behind the interface.
 */
#include "project/CatalogueProjectCutter.h"

#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "regmarks/MarkSetBase.h"

bool CQN_VeskCatalogueProjectCutter::HasCutter() const
{
    return GetCurrentCutter() != nullptr;
}

CQN_WideString CQN_VeskCatalogueProjectCutter::GetCompanyName() const
{
    const CQN_VeskCutter* brand = GetCurrentCutter();
    return brand != nullptr ? brand->GetCompanyName() : CQN_WideString();
}

CQN_WideString CQN_VeskCatalogueProjectCutter::GetModelName() const
{
    CQN_VeskCutter* brand = GetCurrentCutter();
    // A brand without current settings still has its company name, while the model name is empty.
    const CQN_VeskCutterSettings* model = brand != nullptr ? brand->GetCurrentSettings() : nullptr;
    // The name the model is stored under, not the one the model list shows.
    return model != nullptr ? model->GetKey() : CQN_WideString();
}

bool CQN_VeskCatalogueProjectCutter::WriteRegMarkAttributes(CQN_XmlWriter& writer) const
{
    const CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    if (marks == nullptr)
        return false;
    marks->WriteXmlAttributes(writer);
    return true;
}

void CQN_VeskCatalogueProjectCutter::ReadRegMark(CQN_XmlNode element)
{
    if (CQN_VeskRegMarksBase* marks = GetCurrentRegMarks())
        marks->ReadXmlAttributes(element);
}

bool CQN_VeskCatalogueProjectCutter::GetRegMarkLayout(CQN_VeskSpoolRegMarks& layout) const
{
    const CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    // The layout is left untouched here, so its values mean something only after a true answer.
    if (marks == nullptr)
        return false;
    const MarkRect& area = marks->GetMarkArea();
    layout.left = area.left;
    layout.top = area.top;
    layout.right = area.right;
    layout.bottom = area.bottom;
    layout.segmentsX = marks->GetSegmentsX();
    layout.stepX = marks->GetSegmentSpacingX();
    layout.segmentsY = marks->GetSegmentsY();
    layout.stepY = marks->GetSegmentSpacingY();
    return true;
}

void RegisterProjectCutter()
{
    // Static because SetProjectCutter borrows the pointer: an automatic object would be gone once
    // this function returns.
    static CQN_VeskCatalogueProjectCutter cutter;
    SetProjectCutter(&cutter);
}
