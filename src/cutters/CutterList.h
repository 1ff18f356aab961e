#pragma once
/// Lists of cutter brands. Two exist at run time: the catalogue (id 100),
/// which owns one object of every brand of the installation, and the user's
/// cutters (id 0), which refers to catalogue brands and has the current cutter.
/// The lists live in one process-wide registry, at most one list per id.
/// Everything here runs on the user-interface thread.

#include "cutters/Cutter.h"
#include "document/CurrentCutter.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CQN_PrefsManager;

constexpr int kUserCutterList = 0;
constexpr int kCatalogueList = 100;

class CQN_VeskCutterList
{
public:
    explicit CQN_VeskCutterList(int id) : id_(id) {}
    ~CQN_VeskCutterList();
    CQN_VeskCutterList(const CQN_VeskCutterList&) = delete;
    CQN_VeskCutterList& operator=(const CQN_VeskCutterList&) = delete;

    [[nodiscard]] int Id() const { return id_; }
    [[nodiscard]] CQN_VeskCutter* Current() const { return current_; }
    [[nodiscard]] const std::vector<CQN_VeskCutter*>& Brands() const { return brands_; }
    [[nodiscard]] bool Holds(const CQN_VeskCutter* brand) const;

    /// Null clears; another brand becomes current only when listed.
    bool SetCurrent(CQN_VeskCutter* brand);
    /// Before the first brand whose company name is greater ignoring case;
    /// equal names keep their insertion order. Null is ignored.
    void InsertSorted(CQN_VeskCutter* brand);
    /// False for null or a brand already listed.
    bool AddUnique(CQN_VeskCutter* brand);
    /// The first brand with the id and, for a model index of 0 or more, that
    /// current model index.
    [[nodiscard]] CQN_VeskCutter* FindBrand(std::uint32_t brandId, int modelIndex) const;
    /// The first brand whose key is exactly the text.
    [[nodiscard]] CQN_VeskCutter* FindByKey(const CQN_WideString& key) const;
    /// Drops every brand the other list does not hold; answers false.
    bool RetainOnly(const CQN_VeskCutterList& other);
    /// For installation values 1, 8 and 9 deletes the brands outside the
    /// installation's set; true when one was removed. Catalogue only.
    bool RestrictToInstallation(int installationValue);
    /// Constructs the brands of the installation into this (catalogue) list.
    void PopulateCatalogue(int installationValue);
    /// The catalogue's own brands: deleted with the list.
    void Adopt(std::unique_ptr<CQN_VeskCutter> brand);
    /// Deletes the brands the list owns and empties it.
    void DeleteOwnedBrands();

    bool LoadAllPresets(const std::string& folder);
    /// SavePrefs on every listed brand; false when a file could not be written.
    [[nodiscard]] bool SaveAllPrefs(const std::string& prefsFolder);
    /// Reads a cutter list file ("Init_Cutter.xml") into this list and deletes it.
    bool ReadXml(const std::string& path, const CQN_VeskCutterList& catalogue);
    /// Writes the listed brands, then the stored entries that named no brand
    /// of this installation, so that a run of a narrower edition leaves the
    /// user's list whole for the runs after it.
    bool SaveToRegistry(CQN_PrefsManager& prefs) const;
    /// Lists the stored brands that the catalogue holds and keeps the others
    /// aside for SaveToRegistry.
    bool LoadFromRegistry(CQN_PrefsManager& prefs, const CQN_VeskCutterList& catalogue);

private:
    void RemoveAt(std::size_t index);

    CQN_VeskCutter* current_ = nullptr;
    std::vector<CQN_VeskCutter*> brands_;
    std::vector<std::unique_ptr<CQN_VeskCutter>> owned_;
    /// Stored entries (company key, model name) naming no catalogue brand.
    std::vector<std::pair<CQN_WideString, CQN_WideString>> unavailable_;
    int id_;
};

/// Null when a list with the id exists.
CQN_VeskCutterList* CreateCutterList(int id);
[[nodiscard]] CQN_VeskCutterList* FindCutterList(int id);
/// Deletes every list (and the brands the catalogue owns) and empties the registry.
void DeleteAllCutterLists();

/// The catalogue's start-up: creates the user's list and the catalogue,
/// builds the brands of the installation, creates the cutter plug-in folder
/// "VESKCutPlugins" in the documents folder (standard installation only) and
/// seeds the user's list from "Init_Cutter.xml" of the setup folder, which is
/// then deleted. The caller creates the list of custom mat sizes and later
/// loads the user's list from the settings. Answers the catalogue.
CQN_VeskCutterList* BuildCutterCatalogue(int installationValue, const std::string& setupFolder,
                                         const std::string& documentsFolder);

/// The current brand of the user's list, or null.
[[nodiscard]] CQN_VeskCutter* GetCurrentCutter();
/// The mark set of the current cutter's current model, or null.
[[nodiscard]] CQN_VeskRegMarksBase* GetCurrentRegMarks();
/// The two model checks of the DORSK installation (installation value 1).
[[nodiscard]] bool IsCurrentCutterDorskModel25(int installationValue);
[[nodiscard]] bool IsCurrentCutterDorskModel26Or27(int installationValue);

/// What the documents ask of the cutter in use (the margins of the cuttable
/// area, the origin corner, the changed mark of the mark set), answered for
/// the current brand of the user's list or, when given one, for that brand.
/// Borrows the brand.
class CQN_VeskCatalogueCurrentCutter : public CQN_VeskCurrentCutter
{
public:
    explicit CQN_VeskCatalogueCurrentCutter(CQN_VeskCutter* brand = nullptr) : brand_(brand) {}
    bool GetMargins(double& left, double& right, double& top, double& bottom) const override;
    [[nodiscard]] int GetOriginCorner() const override;
    void MarkRegMarksChanged() override;

private:
    [[nodiscard]] CQN_VeskCutter* Brand() const;
    CQN_VeskCutter* brand_;
};

/// Lets every document answer its cuttable area, origin point and mark-set
/// changes from the current cutter of the user's list.
void RegisterCurrentCutterSource();
