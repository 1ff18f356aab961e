#include "foundation/bits/BitReader.h"

#include "foundation/files/RegularFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

CQN_BitReader::~CQN_BitReader()
{
    CloseFile();
}

void CQN_BitReader::Reset(std::uint32_t flags)
{
    CloseFile();
    owned_.clear();
    owned_.shrink_to_fit();
    data_ = nullptr;
    flags_ = flags;
    valid_ = 0;
    bytePosition_ = 0;
    bitPosition_ = 0;
    fileSize_ = 0;
    absoluteOffset_ = 0;
}

bool CQN_BitReader::OpenMemory(const void* block, std::uint32_t length, std::uint32_t flags)
{
    if (block == nullptr || length == 0)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    if ((flags & BitReaderOpen::Copy) != 0) {
        std::vector<std::uint8_t> copy(bytes, bytes + length);
        Reset(flags);
        owned_ = std::move(copy);
        data_ = owned_.data();
    } else {
        Reset(flags | BitReaderOpen::Borrow);
        data_ = bytes;
    }
    valid_ = length;
    return true;
}

bool CQN_BitReader::OpenMemory(std::vector<std::uint8_t> block)
{
    if (block.empty() || block.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    Reset(0);
    owned_ = std::move(block);
    data_ = owned_.data();
    valid_ = static_cast<std::uint32_t>(owned_.size());
    return true;
}

bool CQN_BitReader::OpenStream(std::FILE* file, std::uint32_t size, std::uint32_t flags)
{
    if (file == nullptr)
        return false;
    Reset(flags);
    file_ = file;
    borrowedFile_ = true;
    fileSize_ = size;
    const std::uint32_t first = (flags & BitReaderOpen::WholeFile) != 0 ? size : std::min(size, chunkSize_);
    ReadMore(first);
    return true;
}

bool CQN_BitReader::OpenOwnedFile(std::FILE* file, std::uint32_t flags)
{
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return false;
    }
    const long end = std::ftell(file);
    if (end < 0 || static_cast<unsigned long>(end) > std::numeric_limits<std::uint32_t>::max() ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    const auto size = static_cast<std::uint32_t>(end);
    Reset(flags);
    file_ = file;
    borrowedFile_ = false;
    fileSize_ = size;
    if ((flags & BitReaderOpen::WholeFile) != 0) {
        ReadMore(size);
        CloseFile();
        fileSize_ = size;
        return valid_ == size;
    }
    ReadMore(std::min(size, chunkSize_));
    return true;
}

bool CQN_BitReader::OpenFile(const std::string& nativePath, std::uint32_t flags)
{
    if (nativePath.empty())
        return false;
    std::FILE* file = OpenRegularFileStream(nativePath);
    if (file == nullptr)
        return false;
    return OpenOwnedFile(file, flags);
}

bool CQN_BitReader::OpenSubReader(const CQN_BitReader& parent, std::uint32_t count)
{
    if (parent.data_ == nullptr || parent.bytePosition_ >= parent.valid_)
        return false;
    // Never past the parent's data.
    count = std::min(count, parent.valid_ - parent.bytePosition_);
    const std::int32_t offset = parent.absoluteOffset_ + static_cast<std::int32_t>(parent.bytePosition_);
    if (!OpenMemory(parent.data_ + parent.bytePosition_, count, BitReaderOpen::Borrow))
        return false;
    absoluteOffset_ = offset;
    return true;
}

bool CQN_BitReader::AppendData(std::span<const std::uint8_t> block)
{
    if (block.empty())
        return true;
    if (data_ != owned_.data() || owned_.size() != valid_) {
        std::vector<std::uint8_t> copy(data_, data_ + valid_);
        owned_ = std::move(copy);
    }
    owned_.insert(owned_.end(), block.begin(), block.end());
    data_ = owned_.data();
    valid_ = static_cast<std::uint32_t>(owned_.size());
    flags_ &= ~BitReaderOpen::Borrow;
    return true;
}

std::uint32_t CQN_BitReader::ReadMore(std::uint32_t count)
{
    if (file_ == nullptr || count == 0)
        return 0;
    if (data_ != owned_.data() || owned_.size() != valid_) {
        std::vector<std::uint8_t> copy(data_, data_ + valid_);
        owned_ = std::move(copy);
    }
    // Never more than the file still holds, so a wrong count cannot drive the allocation.
    const std::uint32_t left = fileSize_ > valid_ ? fileSize_ - valid_ : 0;
    count = std::min(count, left);
    if (count == 0)
        return 0;
    owned_.resize(static_cast<std::size_t>(valid_) + count);
    const std::size_t got = std::fread(owned_.data() + valid_, 1, count, file_);
    owned_.resize(valid_ + got);
    data_ = owned_.data();
    valid_ += static_cast<std::uint32_t>(got);
    return static_cast<std::uint32_t>(got);
}

void CQN_BitReader::CloseFile()
{
    if (file_ != nullptr && !borrowedFile_)
        std::fclose(file_);
    file_ = nullptr;
    borrowedFile_ = false;
}

std::vector<std::uint8_t> CQN_BitReader::DetachBuffer()
{
    std::vector<std::uint8_t> out;
    if (data_ == owned_.data() && owned_.size() == valid_)
        out = std::move(owned_);
    else if (data_ != nullptr)
        out.assign(data_, data_ + valid_);
    Reset(0);
    return out;
}

bool CQN_BitReader::Need(std::uint32_t count)
{
    const std::uint32_t left = valid_ > bytePosition_ ? valid_ - bytePosition_ : 0;
    if (left >= count)
        return true;
    if (ReadsChunks())
        ReadNextChunk();
    return valid_ > bytePosition_ && valid_ - bytePosition_ >= count;
}

bool CQN_BitReader::Seek(std::uint32_t position)
{
    if (position > valid_) {
        if (!ReadsChunks() || position - valid_ > fileSize_)
            return false;
        ReadMore(position - valid_);
        if (position > valid_)
            return false;
    }
    bytePosition_ = position;
    if (bytePosition_ == valid_)
        bitPosition_ = 0;
    return true;
}

bool CQN_BitReader::SkipBits(std::uint32_t count)
{
    if (bitPosition_ == 8)
        AlignToByte();
    const std::uint64_t target = static_cast<std::uint64_t>(bytePosition_) * 8 + bitPosition_ + count;
    const std::uint64_t end = static_cast<std::uint64_t>(valid_) * 8;
    if (target > end)
        return false;
    bytePosition_ = static_cast<std::uint32_t>(target / 8);
    bitPosition_ = static_cast<std::uint8_t>(target % 8);
    return true;
}

void CQN_BitReader::AlignToByte()
{
    if (bitPosition_ != 0) {
        bytePosition_ = std::min(bytePosition_ + 1, valid_);
        bitPosition_ = 0;
    }
}

std::uint32_t CQN_BitReader::ReadBits(int count, bool isSigned)
{
    if (count <= 0)
        return 0;
    count = std::min(count, 32);
    std::uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
        if (bitPosition_ == 8) {
            bytePosition_ = std::min(bytePosition_ + 1, valid_);
            bitPosition_ = 0;
        }
        if (bytePosition_ >= valid_ && !(ReadsChunks() && ReadNextChunk() > 0)) {
            result <<= 1; // past the end: 0 bits, no move
            continue;
        }
        const std::uint8_t byte = data_[bytePosition_];
        // Take as many bits of this byte as are wanted at once.
        const int take = std::min(8 - static_cast<int>(bitPosition_), count - i);
        const std::uint32_t bits =
            (static_cast<std::uint32_t>(byte) >> (8 - bitPosition_ - take)) & ((1u << take) - 1u);
        result = (result << take) | bits;
        bitPosition_ = static_cast<std::uint8_t>(bitPosition_ + take);
        i += take - 1;
    }
    if (isSigned && count < 32 && (result & (1u << (count - 1))) != 0)
        result -= 1u << count; // two's complement of result - 2^count
    return result;
}

std::uint8_t CQN_BitReader::PeekByte()
{
    const std::uint32_t ahead = bitPosition_ != 0 ? 1 : 0;
    if (!Need(ahead + 1))
        return 0;
    return data_[bytePosition_ + ahead];
}

std::uint8_t CQN_BitReader::ReadByte()
{
    AlignToByte();
    if (!Need(1))
        return 0;
    return data_[bytePosition_++];
}

std::uint64_t CQN_BitReader::TakeLittle(std::uint32_t count)
{
    AlignToByte();
    if (!Need(count))
        return 0;
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(data_[bytePosition_ + i]) << (8 * i);
    bytePosition_ += count;
    return value;
}

std::uint32_t CQN_BitReader::AlignAndReach(std::uint32_t count)
{
    AlignToByte();
    std::uint32_t left = valid_ - bytePosition_;
    if (left < count && ReadsChunks()) {
        ReadMore(count - left);
        left = valid_ - bytePosition_;
    }
    // A length read from the data never reaches past it.
    return std::min(count, left);
}

std::vector<std::uint8_t> CQN_BitReader::ReadBytes(std::uint32_t count, std::uint32_t* countRead,
                                                   bool terminate)
{
    if (count == 0)
        return {};
    count = AlignAndReach(count);
    std::vector<std::uint8_t> block(data_ + bytePosition_, data_ + bytePosition_ + count);
    if (terminate)
        block.push_back(0);
    bytePosition_ += count;
    if (countRead != nullptr)
        *countRead = count;
    return block;
}

std::string CQN_BitReader::TakeStringBytes(std::uint32_t count)
{
    count = AlignAndReach(count);
    std::string bytes(reinterpret_cast<const char*>(data_ + bytePosition_), count);
    bytePosition_ += count;
    return bytes;
}

std::uint32_t CQN_BitReaderLittleEndian::ReadUInt32()
{
    return static_cast<std::uint32_t>(TakeLittle(4));
}

std::uint16_t CQN_BitReaderLittleEndian::ReadUInt16()
{
    return static_cast<std::uint16_t>(TakeLittle(2));
}

float CQN_BitReaderLittleEndian::ReadFloat()
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(TakeLittle(4)));
}

double CQN_BitReaderLittleEndian::ReadDouble()
{
    return std::bit_cast<double>(TakeLittle(8));
}

std::uint32_t CQN_BitReaderLittleEndian::ReadUInt64Low()
{
    return static_cast<std::uint32_t>(TakeLittle(8));
}
