#include "cutters/ModelSnapshot.h"

#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"

CQN_VeskModelSnapshot::CQN_VeskModelSnapshot(CQN_VeskCutterSettings& model) : model_(model)
{
    model.ToolData().VisitToolData([this](CQN_VeskCutterSettingsToolData& record) {
        records_.push_back({&record, CQN_VeskCutterSettingsToolData::Clone(record)});
    });
    holder_ = model.current_tool_holder;
    cutmode_ = model.cutmode;
    aftercut_ = model.aftercut;
    aftercutAdvance_ = model.aftercut_adv;
    pages_ = model.pages;
    lastKind_ = model.last_kind;
    cutSelection_ = model.cut_sel;
    mirrorH_ = model.cut_mh;
    mirrorV_ = model.cut_mv;
    useSoftSpeed_ = model.use_softsp;
    useCarrier_ = model.use_carrier;
}

CQN_VeskModelSnapshot::~CQN_VeskModelSnapshot() = default;

void CQN_VeskModelSnapshot::Restore() const
{
    for (const Record& record : records_)
        record.target->CopyFrom(*record.copy);
    model_.SetCurrentToolHolder(holder_);
    model_.cutmode = cutmode_;
    model_.aftercut = aftercut_;
    model_.aftercut_adv = aftercutAdvance_;
    model_.pages = pages_;
    model_.last_kind = lastKind_;
    model_.cut_sel = cutSelection_;
    model_.cut_mh = mirrorH_;
    model_.cut_mv = mirrorV_;
    model_.use_softsp = useSoftSpeed_;
    model_.use_carrier = useCarrier_;
}
