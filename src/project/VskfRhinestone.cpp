// The `shape_rhinestone` element: a rhinestone object standing on a page by
// itself (most often one stone broken out of a layout), stored as its stone
// path and its settings, from which the stone is made again.

#include "project/Vskf.h"
#include "project/VskfIo.h"

#include "model/rhinestone/ObjectRhinestone.h"

#include "foundation/xml/XmlWriter.h"

using vskf::Attributes;
using vskf::Children;

void CQN_VeskVskf::WriteRhinestoneShape(CQN_VeskObjectRhinestone& object, CQN_XmlWriter& w)
{
    w.PutString("<shape_rhinestone ");
    WriteObjectAttributes(object, w);
    const CQN_VeskPathList& paths = object.GetPathList();
    const bool fillStone = !paths.IsEmpty() && paths.GetPath(0)->fillStone;
    if (fillStone)
        w.PutString("\" stone_path_fill=\"true");
    w.PutString("\" single=\"").PutBool(object.IsSingle()).PutString("\" >\n");
    WriteTransform(object, w);
    WritePathList(object, w);
    // The stone's kind is told by its path; the settings say the same.
    RhinestoneSettings& settings = *object.GetRhinestoneSettings();
    settings.outline = !fillStone;
    settings.fill = fillStone;
    WriteRhinestone(settings, w);
    WriteCutPreset(object, w);
    WriteTemplateDataSourceLink(object, w);
    w.PutString("</shape_rhinestone>\n");
}

bool CQN_VeskVskf::ReadRhinestoneShape(CQN_VeskObjectRhinestone& object, CQN_XmlNode element)
{
    ReadObjectAttributes(object, element);
    Attributes a(element);
    bool fillStone = false, single = false;
    (void)a.Bool("stone_path_fill", fillStone);
    if (a.Bool("single", single) && single)
        object.SetSingle(true);
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("path_list")) {
            if (!ReadPathList(object, child)) {
                lastError_ = VskfError::NotLoadable;
                return false;
            }
        } else if (child.IsNamed("transform")) {
            ReadTransform(object, child);
        } else if (child.IsNamed("rhinestone")) {
            (void)ReadRhinestone(*object.GetRhinestoneSettings(), child);
            // The stone is made again at the centre of the stored path.
            CQN_VeskPathList& paths = object.GetPathList();
            if (paths.IsEmpty())
                continue;
            std::unique_ptr<CQN_VeskPath> path = paths.RemovePath(paths.GetPath(0));
            paths.Clear();
            if (!path)
                continue;
            path->fillStone = fillStone;
            (void)object.MakeSingleStoneFrom(&object, path.get());
            if (object.IsSingle()) {
                double width = 0, height = 0;
                object.GetSize(width, height);
                object.Resize(width, height);
            }
        } else if (child.IsNamed("template_dsrc") && GetVersion() >= 6) {
            ReadTemplateDataSourceLink(object, child);
        } else if (child.IsNamed("cmpreset")) {
            (void)ReadSettingsChild(object, child);
        }
    }
    object.SetStyle(object.style, true);
    return true;
}
