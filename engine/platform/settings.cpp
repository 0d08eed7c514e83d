#include "engine/platform/settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/storage_sync.h"

namespace fs = std::filesystem;

namespace ink {

// The open connection and its prepared statements (prepared once, reused per call).
struct Settings::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;

    ~Db() {
        for (auto* s : {get, set, del}) sqlite3_finalize(s);
        if (db) sqlite3_close_v2(db);
    }
    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

namespace {

// Resets a statement on scope exit so that it never holds a read lock between calls.
struct StmtScope {
    sqlite3_stmt* s;
    ~StmtScope() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}
Settings::~Settings() { Close(); }

bool Settings::isOpen() const { return db_ != nullptr; }

void Settings::Close() {
    if (db_) Flush();
    db_.reset();
    ReleaseFolderLock();
}

Settings::OpenResult Settings::OpenFile(const std::string& file, Access access, std::string& error) {
    auto d = std::make_unique<Db>();
    bool readOnly = access != Access::ReadWrite;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    // A read-only folder cannot hold the journal's shared-memory file; immutable reads
    // the committed database as it stands (only tried when nobody holds it locked).
    std::string name = file;
    if (access == Access::Immutable) name = "file:" + file + "?immutable=1";
    auto fail = [&](int rc) {
        lastRc_ = rc;
        error = d->Error();
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    int rc = sqlite3_open_v2(name.c_str(), &d->db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Short while opening, so that a locked file costs the start a second, not many.
    sqlite3_busy_timeout(d->db, 400);
    // sqlite only looks at the file when first asked; the integrity check makes a
    // damaged file show itself now rather than in the middle of play.
    // WAL with synchronous=NORMAL: each commit is atomic and survives the app being
    // killed; after a power loss the newest commits may be missing but the file is
    // never torn. FULL would add an fsync per write (milliseconds on phones' flash).
    if (!readOnly) {
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";
        char* msg = nullptr;
        rc = sqlite3_exec(d->db, setup, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            lastRc_ = rc;
            error = msg ? msg : d->Error();
            sqlite3_free(msg);
            return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(d->db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char* row = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (verdict.empty() && row) verdict = row;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        error = "integrity check: " + verdict;
        return OpenResult::Damaged;
    }
    auto prep = [&](const char* sql, sqlite3_stmt** out) {
        rc = sqlite3_prepare_v3(d->db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        return rc == SQLITE_OK;
    };
    if (!prep("SELECT value FROM prefs WHERE key = ?1", &d->get)) return fail(rc);
    if (!readOnly && (!prep("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", &d->set) ||
                      !prep("DELETE FROM prefs WHERE key = ?1", &d->del)))
        return fail(rc);
    // sqlite quietly opens a write-protected file read-only; that is not a store we
    // can save progress in.
    if (!readOnly && sqlite3_db_readonly(d->db, "main") == 1) {
        lastRc_ = SQLITE_READONLY;
        error = "the file is write-protected";
        return OpenResult::Failed;
    }
    // Writes never wait for another program's lock (they are kept and tried again).
    sqlite3_busy_timeout(d->db, 0);
    db_ = std::move(d);
    cache_.clear();
    return OpenResult::Ok;
}

Settings::Lock Settings::TakeFolderLock(std::string& error) {
    // An advisory lock beside the database, held for the whole run: two games writing
    // one record would each overwrite the other's progress.
    std::string lockPath = (fs::path(dir_) / "prefs.lock").string();
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        error = lockPath + " cannot be opened: " + std::strerror(errno);
        return Lock::Unavailable;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
    int err = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    if (err == EWOULDBLOCK) return Lock::Held;
    error = lockPath + " cannot be locked: " + std::strerror(err);
    return Lock::Unavailable;
}

void Settings::ReleaseFolderLock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);  // closing drops the lock
    lockFd_ = -1;
}

bool Settings::MoveAside(const std::string& why) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path_, ec))) return true;
    std::string base = path_ + ".broken-" + Timestamp();
    std::string dest = base;
    for (int n = 1; fs::exists(fs::symlink_status(dest, ec)); ++n) dest = base + "-" + std::to_string(n);
    fs::rename(path_, dest, ec);
    if (ec) {
        log_.Error("settings: " + path_ + " is unusable (" + why + ") and could not be moved aside: " + ec.message());
        return false;
    }
    // The journal belongs to the damaged file; keep it beside it for inspection.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (fs::exists(path_ + suffix, ec2)) fs::rename(path_ + suffix, dest + suffix, ec2);
    }
    movedAside_ = dest;
    log_.Warn("settings: " + path_ + " could not be used (" + why + "); moved aside to " + dest +
              " and started a fresh store");
    return true;
}

bool Settings::Recover(const std::string& why) {
    db_.reset();
    std::string error;
    if (MoveAside(why) && OpenFile(path_, Access::ReadWrite, error) == OpenResult::Ok) return true;
    if (!error.empty()) log_.Error("settings: could not make a fresh " + path_ + ": " + error);
    InMemory();
    return false;
}

void Settings::InMemory() {
    // Keep the player going: this run's settings live in memory only.
    db_.reset();
    inMemory_ = true;
    std::string memError;
    if (OpenFile(":memory:", Access::ReadWrite, memError) != OpenResult::Ok) log_.Error("settings: no store at all: " + memError);
    log_.Error("settings: values are kept in memory for this run only");
}

bool Settings::OpenReadOnly(const std::string& why, const std::string& problem) {
    // The player's file stays where it is; read what it holds if that much works.
    db_.reset();
    std::error_code ec;
    std::string readError;
    bool readable = false;
    if (fs::exists(path_, ec)) {
        readable = OpenFile(path_, Access::ReadOnly, readError) == OpenResult::Ok;
        // A full disk or an I/O error can refuse the journal's files as well; the
        // committed database may still be read as it stands (unless another program
        // holds it locked, and may be writing it).
        if (!readable && !IsBusy(lastRc_)) {
            db_.reset();
            readable = OpenFile(path_, Access::Immutable, readError) == OpenResult::Ok;
        }
    }
    openProblem_ = problem;
    if (readable) {
        readOnly_ = true;
        log_.Error("settings: " + path_ + " can be read but not written (" + why +
                   "); progress made in this run cannot be saved");
        return false;
    }
    db_.reset();
    log_.Error("settings: " + path_ + " cannot be opened (" + why + "); it is left as it is");
    InMemory();
    return false;
}

bool Settings::Open(const std::string& dataDir) {
    Close();
    inMemory_ = readOnly_ = inUseElsewhere_ = false;
    movedAside_.clear();
    openProblem_.clear();
    queued_.clear();
    writeRc_ = 0;
    dir_ = dataDir.empty() ? "." : dataDir;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) log_.Warn("settings: could not create the data folder " + dir_ + ": " + ec.message());
    path_ = (fs::path(dir_) / kFileName).string();
    std::string lockError;
    switch (TakeFolderLock(lockError)) {
        case Lock::Taken: break;
        case Lock::Held:
            inUseElsewhere_ = true;
            log_.Error("settings: " + dir_ + " is in use by another running Inkway");
            return false;
        case Lock::Unavailable:
            // Without the lock another game may be writing the same file: this one
            // only reads, so that two never both write.
            if (!fs::exists(dir_, ec) || !fs::is_directory(dir_, ec)) break;  // nothing to share: memory
            return OpenReadOnly(lockError + ", so this run does not write the save", "the save's lock cannot be taken");
    }
    // Something other than a file where the database belongs is damage, not a lock.
    auto st = fs::symlink_status(path_, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) return Recover("not a file");
    std::string error;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        db_.reset();
        switch (OpenFile(path_, Access::ReadWrite, error)) {
            case OpenResult::Ok: return true;
            case OpenResult::Damaged: return Recover(error);
            case OpenResult::Failed: break;  // locked, disk full, I/O: maybe passing
        }
    }
    int rc = lastRc_ & 0xff;
    std::string problem = rc == SQLITE_FULL    ? "the disk is full"
                          : rc == SQLITE_IOERR ? "the disk reports an error"
                          : rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "the save is locked by another program"
                                                                      : "the save can only be read";
    return OpenReadOnly(error, problem);
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    Value v = Get(key);
    return v.kind == Value::Kind::Text ? std::move(v.bytes) : def;
}

int64_t Settings::GetInt(const std::string& key, int64_t def) const {
    Value v = Get(key);
    return v.kind == Value::Kind::Integer ? v.integer : def;
}

const char* Settings::Value::kindName() const {
    switch (kind) {
        case Kind::Integer: return "an integer";
        case Kind::Real: return "a real";
        case Kind::Text: return "text";
        case Kind::Blob: return "a blob";
        default: return "nothing";
    }
}

Settings::Value Settings::Get(std::string_view key) const {
    Value v;
    if (!db_) return v;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    bool sure = false;
    v = Read(key, sure);
    if (sure) cache_.emplace(std::string(key), v);  // a failed read is tried again next time
    return v;
}

Settings::Value Settings::Read(std::string_view key, bool& sure) const {
    Value v;
    sqlite3_stmt* s = db_->get;
    StmtScope scope{s};
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    sure = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc != SQLITE_ROW) return v;
    switch (sqlite3_column_type(s, 0)) {
        case SQLITE_INTEGER:
            v.kind = Value::Kind::Integer;
            v.integer = sqlite3_column_int64(s, 0);
            break;
        case SQLITE_FLOAT:
            v.kind = Value::Kind::Real;
            v.real = sqlite3_column_double(s, 0);
            break;
        case SQLITE_TEXT:
            v.kind = Value::Kind::Text;
            v.bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
            break;
        case SQLITE_BLOB: {
            v.kind = Value::Kind::Blob;
            const void* b = sqlite3_column_blob(s, 0);
            if (b) v.bytes.assign(static_cast<const char*>(b), size_t(sqlite3_column_bytes(s, 0)));
            break;
        }
        default: break;  // the table holds no NULLs
    }
    return v;
}

bool Settings::HasKey(const std::string& key) const { return Get(key).kind != Value::Kind::Absent; }

int Settings::Step(const std::string& key, const Value& v) {
    // One statement outside any open transaction is one transaction of its own.
    sqlite3_stmt* s = v.kind == Value::Kind::Absent ? db_->del : db_->set;
    StmtScope scope{s};
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    switch (v.kind) {
        case Value::Kind::Integer: sqlite3_bind_int64(s, 2, v.integer); break;
        case Value::Kind::Real: sqlite3_bind_double(s, 2, v.real); break;
        case Value::Kind::Text: sqlite3_bind_text(s, 2, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC); break;
        case Value::Kind::Blob: sqlite3_bind_blob(s, 2, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC); break;
        case Value::Kind::Absent: break;
    }
    return sqlite3_step(s);
}

void Settings::Queue(const std::string& key, const Value& v) {
    if (queued_.empty())
        log_.Warn("settings: " + path_ + " is locked by another program; changes are kept and written once it is free");
    cache_.insert_or_assign(key, v);  // reads answer the newest value meanwhile
    for (auto& [k, value] : queued_)
        if (k == key) {
            value = v;
            return;
        }
    queued_.emplace_back(key, v);
}

bool Settings::IsQueued(std::string_view key) const {
    for (auto& q : queued_)
        if (q.first == key) return true;
    return false;
}

bool Settings::FlushQueued() {
    if (queued_.empty()) return true;
    if (!db_ || readOnly_) return false;
    // Kept writes land together and in their order: a copy queued before the record
    // that replaces it never arrives after it.
    if (sqlite3_exec(db_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (auto& [key, v] : queued_) {
        int rc = Step(key, v);
        if (rc != SQLITE_DONE) {
            sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (!IsBusy(rc)) writeRc_ = rc;
            return false;
        }
    }
    if (sqlite3_exec(db_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    ++commits_;
    writeRc_ = 0;
    for (auto& q : queued_) cache_.erase(q.first);
    log_.Info("settings: " + std::to_string(queued_.size()) + " kept changes reached " + path_);
    queued_.clear();
    PersistStorage();
    return true;
}

bool Settings::RetryQueued(double now, double interval) {
    if (queued_.empty()) return true;
    if (now - lastRetry_ < interval) return false;
    lastRetry_ = now;
    return FlushQueued();
}

bool Settings::Write(const std::string& key, const Value& v) {
    auto refuse = [&] {
        // The next read of the key goes to the file, which still holds the old value.
        if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
        return false;
    };
    if (!db_ || readOnly_) return refuse();  // a read-only store said so when it opened
    // Behind writes already kept back: in their order, never before them.
    if (!queued_.empty() && !FlushQueued()) {
        Queue(key, v);
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db_) return refuse();
        int rc = Step(key, v);
        if (rc == SQLITE_DONE) {
            if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
            ++commits_;
            writeRc_ = 0;
            PersistStorage();
            return true;
        }
        // Never wait for another program's lock in the middle of a frame.
        if (IsBusy(rc)) {
            Queue(key, v);
            return false;
        }
        std::string error = db_->Error();
        if (attempt == 0 && IsDamage(rc) && !inMemory_) {
            Recover(error);  // fresh file, or memory if even that failed; then try again
            continue;
        }
        writeRc_ = rc;
        log_.Error(std::string("settings: could not ") + (v.kind == Value::Kind::Absent ? "delete" : "store") + " \"" +
                   key + "\": " + error);
        return refuse();
    }
    return refuse();
}

bool Settings::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.kind = Value::Kind::Text;
    v.bytes = value;
    return Write(key, v);
}

bool Settings::SetInt(const std::string& key, int64_t value) {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = value;
    return Write(key, v);
}

bool Settings::DeleteKey(const std::string& key) { return Write(key, Value{}); }

bool Settings::Set(const std::string& key, const Value& v) { return Write(key, v); }

void Settings::Flush() {
    if (!db_ || inMemory_ || readOnly_) return;
    if (!queued_.empty()) {
        // Quitting or going away: a moment's wait for the lock is better than losing them.
        sqlite3_busy_timeout(db_->db, 1000);
        if (!FlushQueued())
            log_.Error("settings: " + path_ + " stayed locked; " + std::to_string(queued_.size()) +
                       " changes of this run were not saved");
        sqlite3_busy_timeout(db_->db, 0);
    }
    int rc = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) log_.Warn("settings: checkpoint of " + path_ + " failed: " + db_->Error());
    else PersistStorage();
}

std::string Settings::saveProblem() const {
    if (inUseElsewhere_) return "another Inkway is using this save";
    if (inMemory_) return "the save file cannot be opened";
    if (readOnly_) return openProblem_.empty() ? "the save can only be read" : openProblem_;
    if (!queued_.empty()) return "the save is locked by another program";
    switch (writeRc_ & 0xff) {
        case 0: return "";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_IOERR: return "the disk reports an error";
        case SQLITE_READONLY: return "the save is read-only";
        default: return "the save cannot be written";
    }
}

std::string ResolveDataDir(const std::string& cliValue) {
    if (!cliValue.empty()) return cliValue;
    if (const char* env = std::getenv("INKWAY_DATA_DIR"); env && *env) return env;
    std::string out;
    if (char* pref = SDL_GetPrefPath("Inkway", "Inkway")) {
        out = pref;
        SDL_free(pref);
    }
    return out;
}

}  // namespace ink
