#pragma once
/// Template data sources: what feeds the linked objects of a variable-data
/// page with values (counter codes, CSV cells, dates, texts made of other
/// sources). This file holds the common base with its counter, the per
/// document list that owns the sources, the list of CSV data files and the
/// data-source list file ("*.datasource").
///
/// Ownership: a document's list owns its sources and its data-file list; a
/// design object only points to its source. Lists are registered by the
/// document serial number, one per document. Interface thread only.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskTemplateDataSourceList;
class CQN_VeskTemplateDataSourceFile;
class CQN_VeskTemplateDataFileList;
class CQN_XmlWriter;
class CQN_XmlNode;

/// The kind of a source; the stored values.
enum class DataSourceKind : std::int32_t { Custom = 0, Code = 1, Csv = 2, Date = 3, Text = 4 };

/// Flag of `AddTemplateDataSource`: rename a source whose name is taken.
inline constexpr unsigned kAddDataSourceRename = 0x1;

class CQN_VeskTemplateDataSource
{
public:
    virtual ~CQN_VeskTemplateDataSource();

    virtual void CopyFrom(const CQN_VeskTemplateDataSource& other) { (void)other; }
    virtual void MarkDeleted() { deleted = true; }
    [[nodiscard]] virtual bool IsDeleted() const { return deleted; }
    [[nodiscard]] virtual bool AcceptsObject(const CQN_VeskObject& object) const
    {
        (void)object;
        return false;
    }
    /// Writes the next value into the object; false when it does not serve it.
    virtual bool ApplyToObject(CQN_VeskObject& object)
    {
        (void)object;
        return false;
    }
    [[nodiscard]] virtual bool GetAutoIncrement() const { return auto_increment; }
    virtual void SetAutoIncrement(bool flag) { auto_increment = flag; }
    [[nodiscard]] virtual std::int32_t GetIncrementStep() const { return step; }
    virtual void SetIncrementStep(std::int32_t n) { step = n; }
    /// counter += step; answers the step.
    virtual std::int32_t Advance();
    [[nodiscard]] virtual std::int32_t GetCounter() const { return counter; }
    virtual void SetCounter(std::int32_t n) { counter = n; }
    /// The counter at the start of generated page k (0-based).
    virtual void SeekRecord(std::int32_t page);
    virtual void AddOffset(std::int32_t n);
    virtual void GetDefinitionText(CQN_WideString& out) const { (void)out; }
    virtual void GetPreviewText(CQN_WideString& out) { (void)out; }
    virtual void GetCurrentValue(CQN_WideString& out) { GetPreviewText(out); }
    /// Replaces the characters of a text object, each new one in the
    /// formatting of the one it replaces (later ones continue the last).
    virtual bool SetObjectText(CQN_VeskObject& object, const CQN_WideString& text);
    /// The data-source sizing of the object ("Keep", "Max", "Stretch").
    virtual void FitObject(CQN_VeskObject& object);
    virtual bool WriteXml(CQN_XmlWriter& writer) const
    {
        (void)writer;
        return true;
    }
    virtual bool ReadXml(const CQN_XmlNode& element)
    {
        (void)element;
        return true;
    }
    virtual void SetUsesPerPage(std::int32_t n) { uses_per_page = n; }
    [[nodiscard]] virtual std::int32_t GetUsesPerPage() const { return uses_per_page; }
    /// The sources this one takes values from; answers how many.
    virtual int GetReferencedSources(std::vector<CQN_VeskTemplateDataSource*>& out)
    {
        out.clear();
        return 0;
    }

    std::uint32_t id = 0; ///< unique within its list (the list renumbers a taken id)
    CQN_WideString name;
    DataSourceKind kind = DataSourceKind::Custom;
    bool auto_increment = false;
    std::int32_t step = 1;
    std::int32_t counter = 0;
    std::int32_t last_offset = 0;
    CQN_VeskTemplateDataSourceFile* data_file = nullptr; ///< CSV sources; the file list or `own_file` owns it
    std::unique_ptr<CQN_VeskTemplateDataSourceFile> own_file; ///< a file the document's list did not take
    CQN_VeskTemplateDataSourceList* owner = nullptr;
    std::int32_t uses_per_page = 0;
    double object_x = 0, object_y = 0, object_width = 0, object_height = 0; ///< inches, before a value is written
    double first_line_width = 0; ///< inches; texts only
    bool deleted = false;

protected:
    /// Takes a fresh id from the millisecond clock.
    explicit CQN_VeskTemplateDataSource(DataSourceKind k);
    /// The position and size of the object (and a text's first line) before
    /// a value is written.
    void TakeSnapshot(CQN_VeskObject& object);
};

/// A settings object every document carries besides its list; it has no
/// values of its own.
class CQN_VeskTemplateDataSourceSettings
{
public:
    virtual ~CQN_VeskTemplateDataSourceSettings() = default;
};

/// The CSV data files of a document, sorted by file name (without case).
class CQN_VeskTemplateDataFileList
{
public:
    ~CQN_VeskTemplateDataFileList();
    std::vector<std::unique_ptr<CQN_VeskTemplateDataSourceFile>> files;
    std::int32_t serial = 0;
};

class CQN_VeskTemplateDataSourceList
{
public:
    ~CQN_VeskTemplateDataSourceList();
    [[nodiscard]] CQN_VeskTemplateDataSource* FindById(std::uint32_t sourceId) const;
    [[nodiscard]] CQN_VeskTemplateDataSource* FindByName(const CQN_WideString& name) const;
    /// Marks the source deleted, takes it out by identity and hands it back
    /// (the caller validates links before it lets it go). Null when not listed.
    std::unique_ptr<CQN_VeskTemplateDataSource> Remove(CQN_VeskTemplateDataSource* source);

    std::vector<std::unique_ptr<CQN_VeskTemplateDataSource>> sources; ///< sorted by name, without case
    CQN_VeskTemplateDataFileList* files = nullptr;
    std::int32_t serial = 0;
    CQN_FilePath project_path;
};

/// Creates and registers a list (and its data-file list) for the serial
/// number; null, creating nothing, when one is registered already.
CQN_VeskTemplateDataSourceList* CreateTemplateDataSourceList(std::int32_t serial);
bool DeleteTemplateDataSourceList(std::int32_t serial);
CQN_VeskTemplateDataFileList* CreateTemplateDataFileList(std::int32_t serial);
bool DeleteTemplateDataFileList(std::int32_t serial);

/// Adds an owned source: a taken name is refused (false) unless the flag
/// renames it "<name>_<n>"; a taken id is replaced by a fresh one; the
/// source's data file joins the file list; the list stays sorted by name.
bool AddTemplateDataSource(CQN_VeskTemplateDataSourceList& list, std::unique_ptr<CQN_VeskTemplateDataSource> source,
                           unsigned flags);
/// A file already listed that is the same file (`file` then stays with the
/// caller), else the file after the list took it in name order.
CQN_VeskTemplateDataSourceFile* AddTemplateDataFile(CQN_VeskTemplateDataFileList& list,
                                                    std::unique_ptr<CQN_VeskTemplateDataSourceFile>& file);
/// The list file: "vesk_template_data_sources" version 6.23 holding every
/// source's element.
bool WriteTemplateDataSources(const CQN_VeskTemplateDataSourceList& list, const CQN_FilePath& path);
/// Adds the sources of a list file; true when its list element was found.
bool ReadTemplateDataSources(CQN_VeskTemplateDataSourceList& list, const CQN_FilePath& path);
