#pragma once
/// A copy of what the cut settings, the test cut and the job loop change in
/// a cutter model, so that a cancelled edit or a finished cut session can
/// put it back: every tool data record's values and presets, the current
/// holder, and the model's cut choices (cut mode, mirror, selection only,
/// end action, pages, connection kind). The model's own snapshot
/// (CQN_VeskCutterSettings::SaveState) is one of these; an edit that may run
/// inside another's keeps one of its own.
///
/// The snapshot borrows the model, which must outlive it; the records are
/// those of the model when the snapshot was taken.

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskCutterSettings;
class CQN_VeskCutterSettingsToolData;

class CQN_VeskModelSnapshot
{
public:
    explicit CQN_VeskModelSnapshot(CQN_VeskCutterSettings& model);
    ~CQN_VeskModelSnapshot();
    CQN_VeskModelSnapshot(const CQN_VeskModelSnapshot&) = delete;
    CQN_VeskModelSnapshot& operator=(const CQN_VeskModelSnapshot&) = delete;

    /// Writes the copied values back into the model.
    void Restore() const;
    [[nodiscard]] CQN_VeskCutterSettings& Model() const { return model_; }

private:
    struct Record
    {
        CQN_VeskCutterSettingsToolData* target;
        std::unique_ptr<CQN_VeskCutterSettingsToolData> copy;
    };
    CQN_VeskCutterSettings& model_;
    std::vector<Record> records_;
    std::int32_t holder_ = 0;
    std::int32_t cutmode_ = 0;
    std::int32_t aftercut_ = 0;
    double aftercutAdvance_ = 0;
    std::int32_t pages_ = 1;
    std::int32_t lastKind_ = 0;
    bool cutSelection_ = false;
    bool mirrorH_ = false;
    bool mirrorV_ = false;
    bool useSoftSpeed_ = false;
    bool useCarrier_ = false;
};
