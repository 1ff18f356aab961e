// Autosave records outlive a killed process: the next start finds them,
// recovers each document whole (pictures included) and leaves the folders of
// running instances alone. Process locks tell the two apart.

#include "document/ShapeCodec.h"

#include "document/DataList.h"
#include "document/autosave/Autosave.h"
#include "document/autosave/Process.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

#include "platform/system/Processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using documentfixtures::MakeRect;

namespace {

CQN_FilePath TempChild(const std::string& name)
{
    CQN_FilePath p;
    p.SetToTempFolder();
    p.AppendComponent(name);
    return p;
}

/// Adds a square to the page in one committed step, which writes the
/// document's autosave record.
void AddSquareInOneStep(CQN_VeskDocument& doc, CQN_VeskPage& page)
{
    auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
    (void)action->SaveUndoState(0);
    page.AddObject(MakeRect(1, 1, 2, 2), 0, action.get());
    (void)action->SaveRedoState(0);
    doc.GetUndoManager().Push(std::move(action));
}

/// A document of one page holding a shape and a picture of that file; one
/// committed step, which writes the autosave record.
void MakeDocument(CQN_VeskDataList& list, const std::string& title, const CQN_FilePath& picture)
{
    CQN_VeskDocument* doc = list.AddDocument(std::make_unique<CQN_VeskDocument>());
    doc->title = CQN_WideString(title);
    CQN_VeskPage* page = doc->AddNewPage();
    auto action = std::make_unique<CQN_UndoAction_Vesk>(doc);
    (void)action->SaveUndoState(0);
    page->AddObject(MakeRect(1, 1, 2, 2), 0, action.get());
    auto image = MakeRect(4, 4, 1, 1);
    image->name2 = CQN_WideString(picture.GetPathUtf8());
    page->AddObject(std::move(image), 0, action.get());
    (void)action->SaveRedoState(0);
    doc->GetUndoManager().Push(std::move(action));
}

TEST(Autosave, AKilledProcessLeavesRecordsTheNextStartRecovers)
{
    documentfixtures::CodecGuard codec;
    const CQN_FilePath assets = TempChild("assets_of_the_dead");
    ASSERT_TRUE(assets.CreateFolder());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process that dies: two documents, each with its own picture.
        CQN_VeskDataList list(true);
        for (const char* name : {"first", "second"}) {
            CQN_FilePath picture = assets;
            picture.AppendComponent(std::string(name) + ".png");
            if (!picture.WriteData(std::string_view(std::string("pixels of ") + name), true))
                _exit(2);
            MakeDocument(list, name, picture);
        }
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die, not finish";

    // This process runs too and has a record of its own.
    CQN_VeskDataList running(true);
    MakeDocument(running, "running", TempChild("running.png"));
    const CQN_FilePath ownRecord = running.GetCurrent()->autosave_folder;
    ASSERT_TRUE(ownRecord.IsFolder());

    // Start-up removes the dead process's assets before recovery.
    ASSERT_TRUE(assets.DeleteFolderContents(true));
    ASSERT_TRUE(assets.RemoveFolder());

    std::vector<CQN_FilePath> records;
    ASSERT_TRUE(CQN_VeskAutosave::RemoveStaleFolders(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(ownRecord.IsFolder()) << "a running instance's folders stay";

    const CQN_FilePath recovery = TempChild("Recovery");
    std::vector<std::string> titles;
    std::vector<std::string> written;
    for (const CQN_FilePath& record : records) {
        CQN_FilePath file;
        ASSERT_TRUE(CQN_VeskAutosave::RestoreRecordAsProject(record, recovery, &file));
        EXPECT_FALSE(record.Exists()) << "a restored record goes";
        written.push_back(file.GetPathUtf8());

        CQN_VeskDocument back;
        ASSERT_TRUE(documentfixtures::ShapeCodec::ReadProject(file, back));
        ASSERT_EQ(back.PageCount(), 1u);
        const CQN_VeskObject* root = back.GetPage(0)->GetRoot();
        ASSERT_EQ(root->GetChildCount(), 2u);
        EXPECT_NEAR(root->GetChild(0)->GetWidth(), 2, 1e-9);
        const CQN_FilePath picture(root->GetChild(1)->name2.Get().ToUtf8String());
        const auto pixels = picture.ReadData();
        ASSERT_TRUE(pixels.has_value()) << "the picture came back from the record's copy";
        titles.emplace_back(pixels->begin(), pixels->end());
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"pixels of first", "pixels of second"}));
    EXPECT_NE(written[0], written[1]) << "records restored in the same second keep their own names";

    std::vector<CQN_FilePath> again;
    EXPECT_FALSE(CQN_VeskAutosave::RemoveStaleFolders(again));
}

// A process id comes round again, and in a container every run has the same
// one: a run's folders never take the name of those a dead run of the same
// id left, so neither its copies nor a reset of its own folders touch the
// record kept from that run.
TEST(Autosave, ALaterRunOfTheSameProcessIdLeavesTheDeadRunsRecordAlone)
{
    documentfixtures::CodecGuard codec;
    const std::string kept = "vardeno-autosave 1\ntitle left by the dead run\n";
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "folders reset, then killed" : "killed");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto document = std::make_unique<CQN_VeskDocument>();
            // What the dead run of this id left: its first document's record,
            // declined once, under the name this run's first document would
            // have had in that run.
            const std::filesystem::path dead =
                std::filesystem::path(UndoRootFolder().GetPathUtf8()) /
                (std::to_string(getpid()) + "_" + std::to_string(document->serial)) /
                (std::string(kAutosaveFolderPrefix) + std::to_string(getpid()));
            std::filesystem::create_directories(dead);
            std::ofstream(dead / kAutosaveManifestName) << kept;
            std::ofstream(dead / "declined") << "declined once\n";

            CQN_VeskDataList list(true);
            CQN_VeskDocument* doc = list.AddDocument(std::move(document));
            CQN_VeskPage* page = doc->AddNewPage();
            AddSquareInOneStep(*doc, *page);
            if (!doc->autosave_folder.IsFolder())
                _exit(2);
            if (reset)
                DeleteAllUndoFolders();
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die, not finish";

        std::vector<CQN_FilePath> records;
        (void)CQN_VeskAutosave::RemoveStaleFolders(records);
        const std::string prefix = std::to_string(child) + "_";
        std::vector<std::filesystem::path> childs;
        std::size_t intact = 0;
        for (const CQN_FilePath& record : records) {
            const std::filesystem::path folder(record.GetPathUtf8());
            if (folder.parent_path().filename().string().rfind(prefix, 0) != 0)
                continue;
            childs.push_back(folder.parent_path());
            std::ifstream in(folder / kAutosaveManifestName);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (bytes == kept && std::filesystem::exists(folder / "declined"))
                ++intact;
        }
        EXPECT_EQ(intact, 1u) << "the dead run's record is as it left it";
        EXPECT_EQ(childs.size(), reset ? 1u : 2u) << "and the later run's own record is there unless reset";

        for (const std::filesystem::path& folder : childs)
            std::filesystem::remove_all(folder);
        std::vector<CQN_FilePath> none;
        EXPECT_FALSE(CQN_VeskAutosave::RemoveStaleFolders(none)) << "nothing else is left";
    }
}

// Two runs the system gives the same process id, one in each of two
// containers over one home, each hold the lock named as their undo folders
// begin, "<pid>_<mark>.lock". A run that died leaves its file unlocked and
// its record is recovered; the record of the run still at work stays, and
// it counts as another instance. While an earlier version's run holds the
// id's own lock, "<pid>.lock", no folder of that id is taken. The file of a
// lock stands in for its run: this process holds it for the run.
TEST(Autosave, ARunSharingItsProcessIdWithAnotherKeepsItsRecord)
{
    const std::string pid = std::to_string(vd::platform::CurrentProcessId());
    const std::filesystem::path root(UndoRootFolder().GetPathUtf8());
    const auto record = [&](const std::string& folder) {
        const std::filesystem::path inside = root / folder / (std::string(kAutosaveFolderPrefix) + pid);
        std::filesystem::create_directories(inside);
        std::ofstream(inside / kAutosaveManifestName) << "vardeno-autosave 1\ntitle " << folder << "\n";
    };
    const auto hold = [&](const std::string& run) {
        const int fd = ::open((root / (run + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << run << " is free to take";
        return fd;
    };
    const auto listed = [&] {
        std::vector<CQN_FilePath> records;
        (void)CQN_VeskAutosave::RemoveStaleFolders(records);
        std::set<std::string> owners;
        for (const CQN_FilePath& r : records)
            owners.insert(std::filesystem::path(r.GetPathUtf8()).parent_path().filename().string());
        return owners;
    };
    const std::string dead = pid + "_1", live = pid + "_2", older = pid + "_7";
    record(dead + "_1");
    record(live + "_1");
    record(older);
    ::close(hold(dead)); // killed: its file stays, unlocked
    const int liveLock = hold(live);

    EXPECT_EQ(listed(), (std::set<std::string>{dead + "_1", older})) << "the live run's record stays";
    EXPECT_TRUE(std::filesystem::is_directory(root / (live + "_1")));
    EXPECT_TRUE(CQN_VeskProcess::OtherInstanceRunning()) << "a run of this id in another container";

    const int earlierVersion = hold(pid);
    EXPECT_TRUE(listed().empty()) << "an earlier version's run may own any folder of its id";
    ::close(earlierVersion);
    std::filesystem::remove(root / (pid + ".lock"));

    ::close(liveLock); // killed too
    EXPECT_FALSE(CQN_VeskProcess::OtherInstanceRunning());
    EXPECT_EQ(listed(), (std::set<std::string>{dead + "_1", live + "_1", older}));

    for (const std::string& folder : {dead + "_1", live + "_1", older})
        std::filesystem::remove_all(root / folder);
    EXPECT_TRUE(listed().empty());
    for (const std::string& run : {dead, live})
        EXPECT_FALSE(std::filesystem::exists(root / (run + ".lock")))
            << "an ended run's lock goes with its folders";
}

// A record may hold a page with the largest id there is. The next page id
// counts on from the highest id read, and stays at the top of the range
// rather than running past it; new pages then take free positive ids.
TEST(Autosave, ARecordWithTheLargestPageIdLeavesRoomForNewPages)
{
    documentfixtures::CodecGuard codec;
    CQN_VeskDataList list(true);
    CQN_VeskDocument* doc = list.AddDocument(std::make_unique<CQN_VeskDocument>());
    CQN_VeskPage* page = doc->AddNewPage();
    page->id = 2147483647;
    AddSquareInOneStep(*doc, *page);
    const CQN_FilePath record = doc->autosave_folder;
    ASSERT_TRUE(record.IsFolder());

    CQN_VeskDocument back;
    ASSERT_TRUE(CQN_VeskAutosave::ReadRecord(record, back));
    ASSERT_EQ(back.PageCount(), 1u);
    EXPECT_EQ(back.GetPage(0)->id, 2147483647);
    EXPECT_GE(back.next_page_id, 2147483647) << "not below the highest id read";
    std::set<std::int32_t> ids{2147483647};
    for (int i = 0; i < 2; ++i) {
        const std::int32_t id = back.AddNewPage()->id;
        EXPECT_GT(id, 0);
        EXPECT_TRUE(ids.insert(id).second) << id;
    }
}

// Recovery keeps the file a record names only while that file is the one the
// record knew: a save after the record holds newer work. A record of an
// earlier version, which names no stamp, is judged by the times of the two.
TEST(Autosave, ARecordTellsWhetherItsFileWasSavedAfterIt)
{
    documentfixtures::CodecGuard codec;
    struct Case
    {
        const char* name;
        bool olderRecord;   ///< the record carries no stamp of the file
        bool savedAfter;    ///< the file is written again after the record
        bool fileUnchanged; ///< what the stamp is to tell
    };
    for (const auto& [name, olderRecord, savedAfter, fileUnchanged] :
         std::initializer_list<Case>{{"untouched", false, false, true},
                                     {"saved after", false, true, false},
                                     {"older record, untouched", true, false, true},
                                     {"older record, saved after", true, true, false}}) {
        SCOPED_TRACE(name);
        const CQN_FilePath file = TempChild("Saved.vdn6");
        ASSERT_TRUE(file.WriteData(std::string_view("saved work"), true));
        CQN_VeskDataList list(true);
        CQN_VeskDocument* doc = list.AddDocument(std::make_unique<CQN_VeskDocument>());
        doc->file_path = file;
        CQN_VeskPage* page = doc->AddNewPage();
        AddSquareInOneStep(*doc, *page);

        // The record as a killed run leaves it.
        const std::filesystem::path left = std::filesystem::path(TempChild("left_by_a_kill").GetPathUtf8());
        const std::filesystem::path copy = left / "_veskauto_1";
        std::filesystem::create_directories(left);
        std::filesystem::copy(doc->autosave_folder.GetPathUtf8(), copy,
                              std::filesystem::copy_options::recursive);
        const std::filesystem::path manifest = copy / kAutosaveManifestName;
        if (olderRecord) {
            std::ifstream in(manifest);
            std::string kept, line;
            while (std::getline(in, line))
                if (line.rfind("saved ", 0) != 0)
                    kept += line + "\n";
            ASSERT_NE(kept.size(), std::filesystem::file_size(manifest)) << "the record names the stamp";
            in.close();
            std::ofstream(manifest, std::ios::trunc) << kept;
            // The file system's clock may not tell two writes apart in a test's time.
            std::filesystem::last_write_time(file.GetPathUtf8(), std::filesystem::last_write_time(manifest) -
                                                                     std::chrono::minutes(1));
        }
        if (savedAfter) {
            ASSERT_TRUE(file.WriteData(std::string_view("newer saved work"), true));
            if (olderRecord)
                std::filesystem::last_write_time(
                    file.GetPathUtf8(), std::filesystem::last_write_time(manifest) + std::chrono::minutes(1));
        }

        CQN_FilePath written, original;
        std::string stamp;
        ASSERT_TRUE(CQN_VeskAutosave::RestoreRecordAsProject(
            CQN_FilePath(copy.string()), TempChild("Recovery"), &written, &original, &stamp));
        EXPECT_EQ(original, file);
        EXPECT_EQ(CQN_VeskAutosave::SavedFileStamp(file) == stamp, fileUnchanged) << stamp;
        EXPECT_FALSE(CQN_VeskAutosave::SavedFileStamp(file).empty());
        (void)written.Delete();
        (void)file.Delete();
    }
}

TEST(Process, LocksTellRunningInstancesFromDeadOnes)
{
    const CQN_FilePath folder = TempChild("locks");
    ASSERT_TRUE(folder.CreateFolder());
    const int self = vd::platform::CurrentProcessId();
    {
        CQN_VeskProcess lock(folder);
        ASSERT_TRUE(lock.Acquire());
        EXPECT_TRUE(CQN_VeskProcess::IsRunning(self, folder));
        EXPECT_FALSE(CQN_VeskProcess::OtherInstanceRunning(folder));

        // A stale file left by a dead process, under an id now taken by some
        // other program, does not count.
        CQN_FilePath stale = folder;
        stale.AppendComponent("1.lock");
        ASSERT_TRUE(stale.WriteData(std::string_view(""), true));
        EXPECT_FALSE(CQN_VeskProcess::IsRunning(1, folder));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CQN_VeskProcess other(folder);
            if (!other.Acquire())
                _exit(2);
            pause(); // held until killed
            _exit(0);
        }
        bool seen = false;
        for (int i = 0; i < 2000 && !seen; ++i) {
            seen = CQN_VeskProcess::IsRunning(child, folder);
            if (!seen)
                usleep(1000);
        }
        EXPECT_TRUE(seen);
        EXPECT_TRUE(CQN_VeskProcess::OtherInstanceRunning(folder));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_FALSE(CQN_VeskProcess::IsRunning(child, folder)) << "a killed process loses its lock";
    }
    EXPECT_FALSE(CQN_VeskProcess::IsRunning(self, folder));
}

// Another start's probe of this run's lock holds it for an instant: the run
// still takes its lock once the probe lets go, and gives up on a lock that
// stays taken.
TEST(Process, ARunTakesItsLockOnceAProbeLetsGo)
{
    const CQN_FilePath folder = TempChild("probed-locks");
    ASSERT_TRUE(folder.CreateFolder());
    CQN_FilePath file = folder;
    file.AppendComponent(CQN_VeskProcess::ThisRun() + ".lock");
    for (const int releasedAfter : {1, 3, -1}) { // tries while busy; -1: never
        const int probe = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(probe, 0);
        ASSERT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
        int busy = 0;
        {
            CQN_VeskProcess lock(folder);
            const bool taken = lock.Acquire([&] {
                if (++busy == releasedAfter)
                    ::flock(probe, LOCK_UN);
            });
            EXPECT_EQ(taken, releasedAfter > 0) << releasedAfter;
            EXPECT_EQ(lock.IsHeld(), taken);
            if (releasedAfter > 0)
                EXPECT_EQ(busy, releasedAfter);
            else
                EXPECT_GT(busy, 1);
        }
        ::close(probe);
        (void)file.Delete();
    }
}

} // namespace
