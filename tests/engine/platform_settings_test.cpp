/*
 * Exercises the settings store against real SQLite files in throwaway folders, covering round
 * trips, a killed writer, damaged files, locks held by others, folders without write access and
 * the choice of data folder. The fixture gives each test its own folder and a log whose messages
 * above Info are collected, so a test can check both the stored data and what was reported. Query
 * reads the file through a separate SQLite connection, which keeps the store's own cache out of
 * the evidence. Stores are scoped or closed before another is opened on the same folder, since a
 * second one is refused while the first is open.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace fs = std::filesystem;

namespace {

// Owns a unique folder for its lifetime; the destructor deletes it with whatever the test left
// inside.
struct TempDir {
    std::string path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "inkway-settings-XXXXXX").string();
        // mkdtemp replaces the X characters inside t and returns a pointer to that same buffer, so
        // the template must be writable and the result is copied into path before t goes away.
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        // The error_code form keeps remove_all from throwing on a filesystem error inside a
        // destructor, which would end the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    ink::Log log;
    std::vector<std::string> warnings;
    void SetUp() override {
        log.SetEcho(false);
        log.AddSink([this](ink::LogLevel l, const std::string& s) {
            // Info messages are dropped, so an empty list means that nothing worse than Info was
            // logged.
            if (l != ink::LogLevel::Info) warnings.push_back(s);
        });
    }
    std::string file() const { return (fs::path(dir.path) / ink::Settings::kFileName).string(); }

    // One SQL answer from the database file, read with sqlite itself (as the sqlite3 tool would).
    std::string Query(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        // Stays in place when the statement cannot be prepared, which tells a failed query from
        // one that found no rows and returns an empty string.
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            out.clear();
            while (sqlite3_step(st) == SQLITE_ROW) {
                // Rows are joined by a bar, so first columns a and b give "a|b"; SQL nulls appear
                // as NULL.
                if (!out.empty()) out += "|";
                const unsigned char* t = sqlite3_column_text(st, 0);
                out += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
        }
        // The statement goes first because sqlite3_close refuses to close a connection that still
        // has one open. Finalizing a null statement after a failed prepare does nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(SettingsTest, ValuesSurviveReopenAndAreStoredAsTheirKind) {
    // Used as both key and value, so text pasted into the SQL instead of being bound would break
    // the statement or the table.
    const std::string tricky = "it's'); DROP TABLE prefs; --";
    const std::string text = "{\"Gold\":5,\"name\":\"\xC3\xA9t\xC3\xA9\"}";
    {
        // The scope ends this store before the next Open, so the values below come from the file
        // and not from this object's memory.
        ink::Settings s(log);
        ASSERT_TRUE(s.Open(dir.path));
        EXPECT_TRUE(s.SetString("USERDATA", text));
        EXPECT_TRUE(s.SetString(tricky, tricky));
        EXPECT_TRUE(s.SetString("empty", ""));
        EXPECT_TRUE(s.SetInt("SOUND", 0));
        EXPECT_TRUE(s.SetInt("big", std::numeric_limits<int64_t>::max()));
        EXPECT_TRUE(s.SetInt("neg", -7));
        EXPECT_TRUE(s.SetInt("overwritten", 1));
        EXPECT_TRUE(s.SetString("overwritten", "now text"));
        EXPECT_TRUE(s.SetInt("gone", 3));
        EXPECT_TRUE(s.DeleteKey("gone"));
    }
    ink::Settings s(log);
    ASSERT_TRUE(s.Open(dir.path));
    EXPECT_EQ(s.GetString("USERDATA"), text);
    EXPECT_EQ(s.GetString(tricky), tricky);
    EXPECT_TRUE(s.HasKey("empty"));
    // A stored empty string is a value: the default must not replace it.
    EXPECT_EQ(s.GetString("empty", "def"), "");
    EXPECT_EQ(s.GetInt("SOUND", 1), 0);
    EXPECT_EQ(s.GetInt("big"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s.GetInt("neg"), -7);
    EXPECT_EQ(s.GetString("overwritten"), "now text");
    // Absent keys and values of the other kind answer the caller's default.
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetInt("gone", 42), 42);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(s.GetInt("overwritten", 9), 9);
    EXPECT_EQ(s.GetString("SOUND", "x"), "x");
    s.Close();

    EXPECT_EQ(Query("SELECT sql FROM sqlite_master WHERE name='prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
    EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Query("SELECT typeof(value) FROM prefs WHERE key='SOUND'"), "integer");
    EXPECT_EQ(Query("SELECT typeof(value) FROM prefs WHERE key='USERDATA'"), "text");
    // Seven rows remain: USERDATA, the tricky key, empty, SOUND, big, neg and overwritten. The
    // second write to overwritten replaced its row, and gone was deleted.
    EXPECT_EQ(Query("SELECT count(*) FROM prefs"), "7");
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Reads are answered from memory after the first: every write in between must show at
// once, whatever the kind, and a key that is deleted reads as absent.
TEST_F(SettingsTest, ReadsFollowEveryWriteOfTheOpenStore) {
    ink::Settings s(log);
    ASSERT_TRUE(s.Open(dir.path));
    // Reading before the first write matters: if the absence is remembered, the SetInt that
    // follows has to replace it.
    EXPECT_EQ(s.Get("SOUND").kind, ink::Settings::Value::Kind::Absent);
    EXPECT_TRUE(s.SetInt("SOUND", 0));
    EXPECT_EQ(s.GetInt("SOUND", 5), 0);
    EXPECT_TRUE(s.SetInt("SOUND", 1));
    EXPECT_EQ(s.Get("SOUND").integer, 1);
    EXPECT_TRUE(s.SetString("SOUND", "loud"));
    // The key now holds text, so an integer read gives the caller's 5 and not the earlier 1.
    EXPECT_EQ(s.GetInt("SOUND", 5), 5);
    EXPECT_EQ(s.GetString("SOUND"), "loud");
    ink::Settings::Value real;
    real.kind = ink::Settings::Value::Kind::Real;
    real.real = 0.5;
    EXPECT_TRUE(s.Set("SOUND", real));
    EXPECT_EQ(s.Get("SOUND").real, 0.5);
    EXPECT_TRUE(s.DeleteKey("SOUND"));
    EXPECT_FALSE(s.HasKey("SOUND"));
    EXPECT_EQ(s.GetString("SOUND", "none"), "none");
    s.Close();
    EXPECT_EQ(Query("SELECT count(*) FROM prefs WHERE key='SOUND'"), "0");
}

// Builds a value that can be checked from its own start: the number before the colon says which
// letter must fill the rest. Blob(1) and Blob(27) both repeat 'b', and the number keeps them
// apart.
std::string Blob(int64_t i) {
    // Large enough to span many database pages, so a half-written value would show.
    return std::to_string(i) + ":" + std::string(64 * 1024, char('a' + i % 26));
}

TEST_F(SettingsTest, KilledWriterLeavesACompleteValue) {
    for (int round = 0; round < 4; ++round) {
        // The pipe lets the child report that it has written enough, so the kill cannot come
        // before there is something to check.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            ink::Log childLog;
            childLog.SetEcho(false);
            ink::Settings s(childLog);
            // The child leaves through _exit, which skips destructors and test teardown; a normal
            // exit path could delete the folder that the parent still uses.
            if (!s.Open(dir.path)) _exit(2);
            for (int64_t i = 1;; ++i) {
                s.SetString("blob", Blob(i));
                s.SetInt("count", i);
                // Sent after blob 3 and count 3 were both written, and the loop then goes on, so
                // the kill lands at an arbitrary point of later writes.
                if (i == 3 && write(ready[1], "x", 1) != 1) _exit(3);
            }
        }
        // With the parent's copy of the write end closed, read returns 0 if the child dies early;
        // left open, it would wait forever.
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "writer died before writing";
        close(ready[0]);
        // The rounds wait 0, 3, 6 and 9 ms, so the kill hits different moments of the write loop.
        usleep(useconds_t(round * 3000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that gave up with code 2 or 3 exited normally and fails here. Waiting also
        // ensures it is gone before the parent opens the same folder.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        ink::Settings s(log);
        ASSERT_TRUE(s.Open(dir.path)) << "round " << round;
        EXPECT_EQ(s.movedAside(), "") << "round " << round;
        std::string blob = s.GetString("blob");
        // atoll stops at the colon, so "5:ffff" gives 5, and the whole text is then compared with
        // Blob(5).
        int64_t n = std::atoll(blob.c_str());
        ASSERT_GE(n, 3) << "round " << round;
        EXPECT_EQ(blob, Blob(n)) << "round " << round;
        // Each write commits alone: the counter is the blob's number or one behind.
        int64_t count = s.GetInt("count", -1);
        EXPECT_TRUE(count == n || count == n - 1) << "blob " << n << " count " << count;
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Overwrites bytes in place. Opening for both reading and writing keeps the rest of the file,
// where writing alone would truncate it; the file must already exist.
void WriteBytes(const std::string& path, long offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A healthy database of several pages.
void Fill(const std::string& dir) {
    ink::Log quiet;
    quiet.SetEcho(false);
    ink::Settings s(quiet);
    s.Open(dir);
    // 200 values of 200 bytes make about 40,000 bytes, so the damage written at offset 12,288
    // falls inside the file.
    for (int i = 0; i < 200; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
}

TEST_F(SettingsTest, DamagedDatabaseIsMovedAsideAndAFreshOneWorks) {
    struct Case {
        const char* name;
        // A plain function pointer accepts these lambdas because they capture nothing, which is
        // why the folder and file are passed in.
        void (*damage)(const std::string& dir, const std::string& file);
    };
    const Case cases[] = {
        {"not a database at all",
         [](const std::string&, const std::string& f) { std::ofstream(f) << std::string(8192, '#'); }},
        {"header overwritten",
         [](const std::string& d, const std::string& f) { Fill(d); WriteBytes(f, 0, std::string(100, '\xff')); }},
        {"a table page overwritten",
         [](const std::string& d, const std::string& f) { Fill(d); WriteBytes(f, 4096 * 3, std::string(4096, '\x07')); }},
        {"a folder in the way",
         [](const std::string&, const std::string& f) { fs::create_directories(fs::path(f) / "inner"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so neither a moved file nor a fresh database from one
        // case reaches the next.
        TempDir d;
        std::string f = (fs::path(d.path) / ink::Settings::kFileName).string();
        c.damage(d.path, f);
        // The case with a folder in the way has no bytes to compare, so the content check is
        // skipped for it.
        bool wasFile = fs::is_regular_file(f);
        std::string before = wasFile ? ReadAll(f) : "";
        warnings.clear();
        {
            ink::Settings s(log);
            EXPECT_TRUE(s.Open(d.path));
            EXPECT_FALSE(s.inMemory());
            ASSERT_NE(s.movedAside(), "");
            EXPECT_NE(s.movedAside().find(".broken-"), std::string::npos) << s.movedAside();
            ASSERT_TRUE(fs::exists(s.movedAside()));
            if (wasFile) {
                EXPECT_EQ(ReadAll(s.movedAside()), before);
            }
            // Exactly one warning per damaged file; the assert also protects the index on the next
            // line.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("moved aside to " + s.movedAside()), std::string::npos) << warnings[0];
            // Fill had stored key1 in two of the cases, so finding it would mean that old content
            // was carried into the new database.
            EXPECT_FALSE(s.HasKey("key1"));
            EXPECT_TRUE(s.SetInt("fresh", 5));
        }
        // The replacement must itself open as healthy: nothing is moved this time, and the warning
        // count stays at the one from the first Open.
        ink::Settings again(log);
        ASSERT_TRUE(again.Open(d.path));
        EXPECT_EQ(again.movedAside(), "");
        EXPECT_EQ(again.GetInt("fresh"), 5);
        EXPECT_EQ(warnings.size(), 1u);
    }
}

// A healthy file that another program holds locked is the player's save, not damage:
// it stays where it is, untouched, and is read again once the lock is gone.
TEST_F(SettingsTest, ALockedDatabaseIsLeftInPlaceAndReadLater) {
    {
        ink::Settings s(log);
        ASSERT_TRUE(s.Open(dir.path));
        s.SetString("USERDATA", "{\"Gold\":900}");
    }
    std::string before = ReadAll(file());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // The store's file is in WAL mode, where an exclusive transaction alone still lets others
    // read. The exclusive locking mode shuts readers out too, so Open cannot even look at the
    // data.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ink::Settings s(log);
        EXPECT_FALSE(s.Open(dir.path));
        EXPECT_EQ(s.movedAside(), "");
        EXPECT_TRUE(s.inMemory());
        EXPECT_TRUE(fs::exists(file()));
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.front().find("left as it is"), std::string::npos) << warnings.front();
    }
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    // Rolling back is not enough here: in exclusive locking mode the connection keeps its file
    // lock until it is closed.
    sqlite3_close(other);
    EXPECT_EQ(ReadAll(file()), before);
    ink::Settings s(log);
    ASSERT_TRUE(s.Open(dir.path));
    EXPECT_EQ(s.GetString("USERDATA"), "{\"Gold\":900}");
    // Looks through the folder itself, so a copy moved aside would be found even if movedAside()
    // did not report it.
    for (auto& p : fs::directory_iterator(dir.path))
        EXPECT_EQ(p.path().string().find(".broken-"), std::string::npos) << p.path();
}

TEST_F(SettingsTest, ASecondStoreOnTheSameFolderIsRefusedUntilTheFirstCloses) {
    ink::Settings first(log);
    ASSERT_TRUE(first.Open(dir.path));
    ASSERT_TRUE(first.SetInt("wins", 1));
    {
        ink::Settings second(log);
        EXPECT_FALSE(second.Open(dir.path));
        // Sets this refusal apart from other failed opens, such as a database locked by another
        // program or a folder without write access.
        EXPECT_TRUE(second.inUseElsewhere());
        EXPECT_FALSE(second.SetInt("wins", 7));
    }
    EXPECT_TRUE(first.SetInt("wins", 2));
    first.Close();
    ink::Settings third(log);
    ASSERT_TRUE(third.Open(dir.path));
    EXPECT_FALSE(third.inUseElsewhere());
    EXPECT_EQ(third.GetInt("wins"), 2);
}

// A folder the game may read but not write: the save is read, and the store says that
// nothing will be kept. Run in a child that cannot write there (as nobody when root).
TEST_F(SettingsTest, AReadOnlyFolderStillShowsTheSave) {
    {
        ink::Settings s(log);
        ASSERT_TRUE(s.Open(dir.path));
        s.SetString("USERDATA", "{\"Gold\":321}");
    }
    // The folder starts out private to its owner, so read and search rights are opened to others
    // for the child that changes user, while write is taken from everyone.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Root ignores permission bits, so the child has to drop to another user for the folder to
        // be read-only. The group changes first, because after setuid the process may no longer
        // change it.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        ink::Log childLog;
        childLog.SetEcho(false);
        std::string said;
        childLog.AddSink([&](ink::LogLevel, const std::string& m) { said += m; });
        ink::Settings s(childLog);
        bool opened = s.Open(dir.path);
        // Open reports false although the save can be read: here false means that nothing will be
        // kept, and readOnly() tells why. Results leave the child as exit codes, since a failed
        // expectation in it would not reach the parent's test.
        if (opened || !s.readOnly()) _exit(11);
        if (s.GetString("USERDATA") != "{\"Gold\":321}") _exit(12);
        if (s.SetString("USERDATA", "{}")) _exit(13);
        // A refused write must not show in later reads, unlike a write queued behind a lock, which
        // does.
        if (s.GetString("USERDATA") != "{\"Gold\":321}") _exit(15);
        if (said.find("cannot be saved") == std::string::npos) _exit(14);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restored before the assertions, which may return early; without write permission on the
    // folder, TempDir could not delete the file in it when run as an ordinary user.
    fs::permissions(dir.path, fs::perms::owner_all);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user to drop to, 11 not read-only, 12 save not read, "
                                         "13 a write claimed success, 14 no message, 15 a refused write shows";
    EXPECT_EQ(Query("select value from prefs where key = 'USERDATA'"), "{\"Gold\":321}");
}

TEST_F(SettingsTest, NoUsableFolderKeepsValuesInMemory) {
    // A plain file where the data folder should be: nothing can be made inside it.
    std::string notADir = (fs::path(dir.path) / "occupied").string();
    std::ofstream(notADir) << "x";
    ink::Settings s(log);
    // Open fails, yet the writes below succeed and can be read back: with no save on disk to
    // contradict, memory serves as the store for this run.
    EXPECT_FALSE(s.Open(notADir));
    EXPECT_TRUE(s.inMemory());
    EXPECT_TRUE(s.SetString("k", "v"));
    EXPECT_EQ(s.GetString("k"), "v");
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("in memory"), std::string::npos) << warnings.back();
}

TEST(SettingsDataDir, FlagBeatsEnvironmentBeatsPerUserFolder) {
    const char* old = getenv("INKWAY_DATA_DIR");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned. old
    // itself is later used only to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("INKWAY_DATA_DIR", "/from/env", 1);
    EXPECT_EQ(ink::ResolveDataDir("/from/flag"), "/from/flag");
    EXPECT_EQ(ink::ResolveDataDir(""), "/from/env");
    // An empty variable counts as unset, so the choice falls through to the per-user folder.
    setenv("INKWAY_DATA_DIR", "", 1);
    std::string home = ink::ResolveDataDir("");
    EXPECT_NE(home, "/from/env");
    EXPECT_NE(home.find("Inkway"), std::string::npos) << home;
    // The environment belongs to the whole process, so the earlier state is put back for later
    // tests, including the state of not being set at all.
    if (old) setenv("INKWAY_DATA_DIR", saved.c_str(), 1);
    else unsetenv("INKWAY_DATA_DIR");
}

}  // namespace

// Another program holding the write lock never holds a write up: it is kept (reads
// answer it), and it lands with those after it, in order and in one transaction, once
// the lock goes.
TEST_F(SettingsTest, WritesToALockedStoreAreKeptAndLandInOrderLater) {
    ink::Settings s(log);
    ASSERT_TRUE(s.Open(dir.path));
    ASSERT_TRUE(s.SetString("USERDATA", "old"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock. The row for x exists only inside this transaction and
    // disappears with the rollback, so it is missing from the final listing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('x', 1);", nullptr, nullptr, nullptr), SQLITE_OK);
    uint64_t commits = s.commits();
    // False says that the value is not on disk yet; it is still queued, as the count of 3 below
    // shows.
    EXPECT_FALSE(s.SetString("USERDATA.corrupt", "copy"));
    EXPECT_FALSE(s.SetString("USERDATA", "new"));
    // The left side runs first, so the queue is counted after this write has joined the two before
    // it.
    EXPECT_TRUE(s.SetInt("SOUND", 0) == false && s.queuedWrites() == 3);
    EXPECT_TRUE(s.IsQueued("USERDATA"));
    EXPECT_EQ(s.GetString("USERDATA"), "new") << "a kept write reads as written";
    EXPECT_NE(s.saveProblem().find("locked"), std::string::npos) << s.saveProblem();
    // The argument is a time in seconds chosen by the test. The try at 100.0 fails on the lock,
    // 100.2 is too soon for another, and 101.0 is late enough to write.
    EXPECT_FALSE(s.RetryQueued(100.0));
    EXPECT_FALSE(s.RetryQueued(100.2)) << "not tried again within the interval";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    // The lock is gone, but the queue waits for a retry, so the file still holds the old value
    // while the store already answers "new".
    EXPECT_EQ(Query("select value from prefs where key = 'USERDATA'"), "old");
    EXPECT_TRUE(s.RetryQueued(101.0));
    EXPECT_EQ(s.queuedWrites(), 0u);
    // Three queued writes raise the commit count by one, which shows that they landed together.
    EXPECT_EQ(s.commits(), commits + 1);
    EXPECT_EQ(s.saveProblem(), "");
    EXPECT_EQ(Query("select key || '=' || value from prefs order by key"), "SOUND=0|USERDATA=new|USERDATA.corrupt=copy");

    // Kept at quit: Flush writes it whatever the retry interval says.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('x', 1);", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(s.SetString("USERDATA", "at quit"));
    EXPECT_FALSE(s.RetryQueued(101.1));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Takes no time argument, so the last attempt being just before does not hold it back.
    s.Flush();
    EXPECT_EQ(s.queuedWrites(), 0u);
    EXPECT_EQ(Query("select value from prefs where key = 'USERDATA'"), "at quit");
}

// A lock file that cannot be taken (here a folder of that name) makes the run read the
// save without writing it, so two games on one folder never both write.
TEST_F(SettingsTest, ALockThatCannotBeTakenMakesTheRunReadOnly) {
    {
        ink::Settings s(log);
        ASSERT_TRUE(s.Open(dir.path));
        ASSERT_TRUE(s.SetString("USERDATA", "{\"Gold\":5}"));
    }
    // The earlier run left its lock file behind; it has to go before a folder can take the name.
    fs::remove(fs::path(dir.path) / "prefs.lock");
    fs::create_directory(fs::path(dir.path) / "prefs.lock");
    ink::Settings first(log), second(log);
    // Both stores are open together, and neither reports the folder as in use, because neither
    // could take the lock. Both must still read the save and refuse to write.
    for (ink::Settings* s : {&first, &second}) {
        EXPECT_FALSE(s->Open(dir.path));
        EXPECT_TRUE(s->readOnly());
        EXPECT_FALSE(s->inUseElsewhere());
        EXPECT_EQ(s->GetString("USERDATA"), "{\"Gold\":5}");
        EXPECT_FALSE(s->SetString("USERDATA", "{\"Gold\":6}"));
        EXPECT_NE(s->saveProblem().find("lock"), std::string::npos) << s->saveProblem();
    }
    EXPECT_EQ(Query("select value from prefs where key = 'USERDATA'"), "{\"Gold\":5}");
    bool named = false;
    // Both phrases must occur in the same warning, so the message names the lock file and also
    // says what it means for the player.
    for (auto& w : warnings) named |= w.find("prefs.lock") != std::string::npos && w.find("cannot be saved") != std::string::npos;
    EXPECT_TRUE(named);
}
