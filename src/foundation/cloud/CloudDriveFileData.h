#pragma once
/// Records of a file that lives in a cloud drive, carried by its CQN_FilePath
/// and stored with each recent-projects entry (service "db", "gd" or "sd";
/// attributes "cp", "id", "mt", "rv" and, for DropBox, "lw"). Only the records
/// and their copying are built: no cloud-drive service is contacted.
///
/// New records have every optional text absent and every number 0.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>

class CQN_CloudDriveFileData
{
public:
    CQN_CloudDriveFileData() = default;
    CQN_CloudDriveFileData(const CQN_CloudDriveFileData&) = delete;
    CQN_CloudDriveFileData& operator=(const CQN_CloudDriveFileData&) = delete;
    virtual ~CQN_CloudDriveFileData() = default;

    /// Releases the identifier and the modification time; number 0.
    virtual void Clear();

    /// The file's id in the service ("id"), or null.
    [[nodiscard]] const CQN_WideString* GetId() const { return id_.get(); }
    void SetId(const CQN_WideString& id);
    /// The modification time as the service reports it ("mt"), or null.
    [[nodiscard]] const CQN_WideString* GetModifiedTime() const { return modifiedTime_.get(); }
    void SetModifiedTime(const CQN_WideString& time);
    void SetNumber(std::int32_t number) { number_ = number; }
    [[nodiscard]] std::int32_t GetNumber() const { return number_; }

protected:
    std::unique_ptr<CQN_WideString> id_;
    std::unique_ptr<CQN_WideString> modifiedTime_;
    std::int32_t number_ = 0;
};

class CQN_DropBoxFileData : public CQN_CloudDriveFileData
{
public:
    /// Releases every text; number 0.
    void Clear() override;
    /// Clear, then a copy of every field; absent texts stay absent.
    void Assign(const CQN_DropBoxFileData& other);

    [[nodiscard]] const CQN_WideString* GetRevision() const { return revision_.get(); }
    void SetRevision(const CQN_WideString& revision);
    /// The "lw" text of the recent-projects entry.
    [[nodiscard]] const CQN_WideString* GetSecondText() const { return secondText_.get(); }
    void SetSecondText(const CQN_WideString& text);

private:
    std::unique_ptr<CQN_WideString> revision_;
    std::unique_ptr<CQN_WideString> secondText_;
};

/// The Google Drive record; the SkyDrive record has the same fields and behaviour.
class CQN_GoogleDriveFileData : public CQN_CloudDriveFileData
{
public:
    /// Revision 0 and every text released; the number stays.
    void Clear() override;
    /// Clear, then a copy of the revision, the texts and the text list. The
    /// number is not copied.
    void Assign(const CQN_GoogleDriveFileData& other);

    [[nodiscard]] std::int32_t GetRevision() const { return revision_; }
    void SetRevision(std::int32_t revision) { revision_ = revision; }
    [[nodiscard]] const CQN_WideString* GetText() const { return text_.get(); }
    void SetText(const CQN_WideString& text);
    [[nodiscard]] const CQN_WideStringList* GetTextList() const { return textList_.get(); }
    void SetTextList(const CQN_WideStringList& list);

private:
    std::int32_t revision_ = 0;
    std::unique_ptr<CQN_WideString> text_;
    std::unique_ptr<CQN_WideStringList> textList_;
};

class CQN_SkyDriveFileData : public CQN_GoogleDriveFileData
{
public:
    void Assign(const CQN_SkyDriveFileData& other) { CQN_GoogleDriveFileData::Assign(other); }
};
