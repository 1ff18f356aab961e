#include "foundation/cloud/CloudDriveFileData.h"

namespace {

void CopyText(std::unique_ptr<CQN_WideString>& to, const CQN_WideString* from)
{
    if (from != nullptr)
        to = std::make_unique<CQN_WideString>(*from);
}

} // namespace

void CQN_CloudDriveFileData::Clear()
{
    id_.reset();
    modifiedTime_.reset();
    number_ = 0;
}

void CQN_CloudDriveFileData::SetId(const CQN_WideString& id)
{
    id_ = std::make_unique<CQN_WideString>(id);
}

void CQN_CloudDriveFileData::SetModifiedTime(const CQN_WideString& time)
{
    modifiedTime_ = std::make_unique<CQN_WideString>(time);
}

void CQN_DropBoxFileData::Clear()
{
    revision_.reset();
    secondText_.reset();
    CQN_CloudDriveFileData::Clear();
}

void CQN_DropBoxFileData::Assign(const CQN_DropBoxFileData& other)
{
    if (&other == this)
        return;
    Clear();
    CopyText(id_, other.GetId());
    CopyText(revision_, other.GetRevision());
    CopyText(secondText_, other.GetSecondText());
    CopyText(modifiedTime_, other.GetModifiedTime());
    number_ = other.GetNumber();
}

void CQN_DropBoxFileData::SetRevision(const CQN_WideString& revision)
{
    revision_ = std::make_unique<CQN_WideString>(revision);
}

void CQN_DropBoxFileData::SetSecondText(const CQN_WideString& text)
{
    secondText_ = std::make_unique<CQN_WideString>(text);
}

void CQN_GoogleDriveFileData::Clear()
{
    // The number is the caller's and survives a clear.
    revision_ = 0;
    id_.reset();
    text_.reset();
    modifiedTime_.reset();
    textList_.reset();
}

void CQN_GoogleDriveFileData::Assign(const CQN_GoogleDriveFileData& other)
{
    if (&other == this)
        return;
    Clear();
    revision_ = other.GetRevision();
    CopyText(id_, other.GetId());
    CopyText(text_, other.GetText());
    CopyText(modifiedTime_, other.GetModifiedTime());
    if (const CQN_WideStringList* list = other.GetTextList())
        textList_ = std::make_unique<CQN_WideStringList>(*list);
}

void CQN_GoogleDriveFileData::SetText(const CQN_WideString& text)
{
    text_ = std::make_unique<CQN_WideString>(text);
}

void CQN_GoogleDriveFileData::SetTextList(const CQN_WideStringList& list)
{
    textList_ = std::make_unique<CQN_WideStringList>(list);
}
