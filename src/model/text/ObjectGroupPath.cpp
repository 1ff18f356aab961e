/*
 * Keeps a guide shape and the text running along it linked while the pair is bound, copied, moved
 * and destroyed. The link has two raw ends: the text's `guide_path` points at the path object held
 * by the guide, and that path object's `following_text` points back at the text. Both ends must be
 * written, and cleared, together. Transforms are handed down to the children rather than kept
 * here, and once the guide stands in its new place the text is laid out along it again, so guide
 * work comes before text layout.
 */
#include "model/text/ObjectGroupPath.h"

#include "model/object/ObjectPath.h"
#include "model/text/ObjectGroupTextPath.h"

CQN_VeskObjectGroupPath::CQN_VeskObjectGroupPath()
{
    kind = ObjectKind::GroupPath;
}

CQN_VeskObjectGroupPath::~CQN_VeskObjectGroupPath()
{
    // The children belong to the base class and are still alive in this body. Both ends are
    // cleared on whichever child holds them, so neither can be followed while the two are
    // destroyed one after the other.
    for (auto& child : children) {
        if (child->side.IsSet())
            child->side.Edit().guide_path = nullptr;
        if (child->side.Get().path_object)
            child->side.Get().path_object->following_text = nullptr;
    }
}

bool CQN_VeskObjectGroupPath::FindChildren(CQN_VeskObject*& guide, CQN_VeskObjectGroupTextPath*& text) const
{
    guide = nullptr;
    text = nullptr;
    // Any count but two leaves both outputs null, even when a guide or a text is present.
    if (children.size() != 2)
        return false;
    CQN_VeskObject* textChild = nullptr;
    for (const auto& c : children) {
        if (c->kind != ObjectKind::Text && guide == nullptr)
            guide = c.get();
        if (c->kind == ObjectKind::Text && textChild == nullptr)
            textChild = c.get();
    }
    // A text that is not a text on a path also ends up null here. A false result may still leave
    // one output set: two shapes give a guide and no text. Callers that ignore the result must
    // test each pointer.
    text = dynamic_cast<CQN_VeskObjectGroupTextPath*>(textChild);
    return guide != nullptr && text != nullptr;
}

CQN_VeskObjectGroupTextPath* CQN_VeskObjectGroupPath::GetPathText() const
{
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    FindChildren(guide, text);
    return text;
}

CQN_VeskObject* CQN_VeskObjectGroupPath::GetGuide() const
{
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    return FindChildren(guide, text) ? guide : nullptr;
}

bool CQN_VeskObjectGroupPath::AttachTextToPath(double startOffset)
{
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    if (!FindChildren(guide, text))
        return false;
    // A path object is made only from a guide with exactly one path. With none or several, no link
    // is written, yet the steps below still run and the answer is true: it says that both children
    // were found, not that they were linked.
    if (!guide->side.Get().path_object && guide->path_list.GetCount() == 1)
        (void)guide->CreateAttachedPath(false);
    if (guide->side.Get().path_object) {
        text->side.Edit().guide_path = guide->side.Get().path_object.get();
        guide->side.Get().path_object->following_text = text;
    }
    (void)text->SetStartOffset(startOffset);
    text->AttachPendingGlyphs();
    return true;
}

bool CQN_VeskObjectGroupPath::RebindText(double startOffset)
{
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    if (!FindChildren(guide, text))
        return false;
    // Unlike AttachTextToPath this makes no path object; a guide without one leaves the text's
    // link as it was.
    if (guide->side.Get().path_object) {
        text->side.Edit().guide_path = guide->side.Get().path_object.get();
        guide->side.Get().path_object->following_text = text;
    }
    (void)text->SetStartOffset(startOffset);
    text->LayoutOnPath();
    return true;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupPath::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectGroupPath>();
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupPath::Clone(unsigned flags, unsigned /*attributes*/) const
{
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    if (!FindChildren(guide, text))
        return nullptr;
    auto copy = std::make_unique<CQN_VeskObjectGroupPath>();
    if ((flags & CloneKeepId) != 0)
        copy->id = id;
    copy->name = name;
    copy->name2 = name2;
    copy->shadow_size = shadow_size;
    if ((flags & CloneGeometry) != 0)
        copy->style = style;
    copy->weld = weld;

    // The children are cloned with fixed flags, whatever the caller asked for, so CloneKeepId
    // reaches only the group path's own id.
    std::unique_ptr<CQN_VeskObject> textCopy = text->Clone(CloneGeometry, AttrAll);
    std::unique_ptr<CQN_VeskObject> guideCopy = guide->Clone(CloneGeometry, AttrAll);
    auto* textClone = static_cast<CQN_VeskObjectGroupTextPath*>(textCopy.get());
    CQN_VeskObject* guideClone = guideCopy.get();
    (void)guideClone->CreateAttachedPath(true);
    if (guideClone->side.Get().path_object) {
        guideClone->side.Get().path_object->start_offset =
            guide->side.Get().path_object ? guide->side.Get().path_object->start_offset : 0;
        textClone->side.Edit().guide_path = guideClone->side.Get().path_object.get();
        guideClone->side.Get().path_object->following_text = textClone;
    } else {
        // Without a path object on the cloned guide, the cloned text must not name one that
        // belongs to another object.
        if (textClone->side.IsSet())
            textClone->side.Edit().guide_path = nullptr;
    }
    copy->AddChild(std::move(guideCopy));
    copy->AddChild(std::move(textCopy));
    copy->perm_group = perm_group;
    if ((flags & CloneGeometry) != 0) {
        copy->transform = transform;
        copy->ApplyIdentity(0);
    }
    copy->ResetTransformOfTopLevel(TransformBake | TransformStore);
    // Layout comes last, when the link, the start offset and the copy's transform are settled.
    textClone->LayoutOnPath();
    return copy;
}

void CQN_VeskObjectGroupPath::ConcatMatrix(const CQN_Matrix& m, unsigned flags)
{
    if (!m.IsIdentity())
        MarkModified();
    // The group's own transform acts first, then `m`: with a stored move of 10 and an `m` that
    // doubles, a point at 0 lands at 20.
    const CQN_Matrix product = transform * m;
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    FindChildren(guide, text);
    if (guide != nullptr)
        guide->ConcatMatrix(product, flags);
    if (text != nullptr) {
        // With TransformStore the text drops its own matrix and takes its place from the layout
        // along the guide below.
        if ((flags & TransformStore) != 0)
            text->transform.SetIdentity();
        else
            text->ConcatMatrix(product, flags);
    }
    // The product has been handed down, so a matrix left here would count a second time.
    transform.SetIdentity();
    transform_stage1.SetIdentity();
    transform_stage2.SetIdentity();
    transform_stage3.SetIdentity();
    // The text follows its guide: the guide's path object takes the moved
    // outline and lays the text out along it again.
    if (guide != nullptr && guide->side.Get().path_object) {
        guide->UpdateVisualBounds();
        (void)guide->side.Get().path_object->FollowObject(guide);
    }
}

void CQN_VeskObjectGroupPath::RestoreState(unsigned flags)
{
    SetMatrixFlags(saved_transform, TransformStore | (flags & TransformNoParentBounds));
}

void CQN_VeskObjectGroupPath::FinishPushTransform()
{
    // Each child's own matrix acts first and the group's after it. The group's is then cleared
    // before the children push theirs further.
    for (auto& child : children) {
        child->transform = child->transform * transform;
    }
    transform.SetIdentity();
    for (auto& child : children)
        child->FinishPushTransform();
    CQN_VeskObject* guide = nullptr;
    CQN_VeskObjectGroupTextPath* text = nullptr;
    if (FindChildren(guide, text) && guide->side.Get().path_object) {
        guide->ApplyIdentity(0);
        (void)guide->side.Get().path_object->FollowObject(guide);
    }
}
