// The stored-settings store: string and integer values by key, kept in one SQLite
// database (prefs.sqlite3) in the data folder. Every write is its own transaction,
// so a crash at any moment leaves either the old value or the new one.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ink {

class Log;

class Settings {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    explicit Settings(Log& log);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens (or makes) dataDir/prefs.sqlite3, creating the folder if needed. Only a
    // file that is really damaged (not a database, failed integrity check) is moved
    // aside under a timestamped name and replaced by a fresh database. A file that is
    // there but cannot be opened for writing (locked by another program, a disk error,
    // a read-only folder) is left where it is: after a few tries it is read read-only,
    // or failing that the store keeps values in memory for this run. Returns false when
    // values will not reach the file this run (read-only, in memory, or in use).
    //
    // The folder belongs to one running game at a time: a second Open of a folder that
    // another process (or another Settings) holds answers false with inUseElsewhere().
    bool Open(const std::string& dataDir);
    void Close();
    bool isOpen() const;
    bool inMemory() const { return inMemory_; }
    // The file was read but cannot be written: progress made this run is not kept.
    bool readOnly() const { return readOnly_; }
    // Another running game holds this data folder; nothing was opened.
    bool inUseElsewhere() const { return inUseElsewhere_; }
    const std::string& path() const { return path_; }
    // Where the last damaged database was moved to ("" when none was).
    const std::string& movedAside() const { return movedAside_; }

    // A stored value as it is, whatever its kind (another program may have written it).
    struct Value {
        enum class Kind { Absent, Integer, Real, Text, Blob };
        Kind kind = Kind::Absent;
        int64_t integer = 0;
        double real = 0;
        std::string bytes;  // text or blob
        // "an integer", "a real", "text", "a blob", "nothing"
        const char* kindName() const;
    };
    // Answered from memory after the first read of a key (the folder lock keeps other
    // games out, and every write here forgets the key), since sounds ask on every play.
    Value Get(std::string_view key) const;
    // Stores `v` under `key` as it is (an absent value deletes the key).
    bool Set(const std::string& key, const Value& v);

    // Reads answer `def` when the key is absent or holds a value of the other kind.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int64_t GetInt(const std::string& key, int64_t def = 0) const;
    bool HasKey(const std::string& key) const;

    // Writes answer false (and log why) when the value could not be stored. A write that
    // finds the file locked by another program never waits for it: the value is kept
    // (reads answer it) and written, in the order the writes came, by RetryQueued or
    // Flush once the file is free.
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int64_t value);
    bool DeleteKey(const std::string& key);

    // How many writes have been committed since the store was made.
    uint64_t commits() const { return commits_; }

    // Moves committed writes from the journal into the database file (quit, background),
    // waiting a moment for a locked file so that queued writes reach it.
    void Flush();

    // Writes kept back because the file was locked: tried again at most every
    // `interval` seconds of `now` (any clock in seconds), all in one transaction.
    bool RetryQueued(double now, double interval = 0.5);
    size_t queuedWrites() const { return queued_.size(); }
    bool IsQueued(std::string_view key) const;

    // Why progress made now does not reach the file, in a few words for the player
    // ("" while every write lands): read-only, in memory, locked, the disk full.
    std::string saveProblem() const;

private:
    struct Db;
    // The value in the file; `sure` is false when the read itself failed (busy, I/O).
    Value Read(std::string_view key, bool& sure) const;
    mutable std::map<std::string, Value, std::less<>> cache_;
    enum class OpenResult { Ok, Damaged, Failed };
    enum class Access { ReadWrite, ReadOnly, Immutable };
    OpenResult OpenFile(const std::string& file, Access access, std::string& error);
    enum class Lock { Taken, Held, Unavailable };
    Lock TakeFolderLock(std::string& error);
    // After the file could not be opened for writing: read-only, else in memory.
    bool OpenReadOnly(const std::string& why, const std::string& problem);
    void ReleaseFolderLock();
    bool Recover(const std::string& why);
    void InMemory();
    bool MoveAside(const std::string& why);
    bool Write(const std::string& key, const Value& v);
    // One statement for `v` under `key`; answers sqlite's code.
    int Step(const std::string& key, const Value& v);
    bool FlushQueued();
    void Queue(const std::string& key, const Value& v);

    Log& log_;
    std::unique_ptr<Db> db_;
    std::string dir_, path_, movedAside_;
    bool inMemory_ = false;
    bool readOnly_ = false;
    bool inUseElsewhere_ = false;
    int lockFd_ = -1;
    int lastRc_ = 0;        // sqlite's answer to the last failed open
    int writeRc_ = 0;       // sqlite's answer to the last failed write (0 after one lands)
    uint64_t commits_ = 0;
    std::string openProblem_;
    std::vector<std::pair<std::string, Value>> queued_;
    double lastRetry_ = -1e9;
};

// The data folder: `cliValue` (--data-dir) if given, else INKWAY_DATA_DIR, else the
// platform's per-user folder. Empty only when none of them can be had.
std::string ResolveDataDir(const std::string& cliValue);

}  // namespace ink
