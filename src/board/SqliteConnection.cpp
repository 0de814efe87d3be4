// SqliteConnection: statements prepared, bound and stepped one at a time.
#include "board/SqliteConnection.h"

#include <sqlite3.h>

// Opens the file and sets it up through run(), the same path that later statements take; a handle
// that cannot be set up is closed and db goes back to null. Each run() then prepares one
// statement, binds its parameters, steps it to its end and finalizes it, leaving the outcome in
// lastFailure and lastMessage until the next run() or failure overwrites them. The handle is
// opened without SQLite's own mutex, so two threads must not use one connection at once.
SqliteConnection::SqliteConnection(const std::string& path) {
    sqlite3* opened = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &opened, flags, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which holds the error text and has to be
        // closed after the text is copied.
        lastMessage = opened ? sqlite3_errmsg(opened) : "out of memory";
        sqlite3_close(opened);
        return;
    }
    db = opened;
    sqlite3_busy_timeout(db, 10000);
    // WAL with FULL: each commit's log is synced before COMMIT returns.
    const char* setup[] = {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"};
    for (const char* sql : setup) {
        Rows rows;
        if (!run(sql, {}, &rows)) {
            sqlite3_close(db);
            db = nullptr;
            return;
        }
        if (std::string(sql).find("WAL") != std::string::npos &&
            (rows.empty() || !rows[0][0] || *rows[0][0] != "wal")) {
            lastMessage = "the database cannot keep a write-ahead log";
            sqlite3_close(db);
            db = nullptr;
            return;
        }
    }
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db); }

void SqliteConnection::fail(int code) {
    // The low byte of an extended code is its primary code: 2067 (a unique constraint) & 0xff is
    // 19, SQLITE_CONSTRAINT.
    lastFailure = (code & 0xff) == SQLITE_CONSTRAINT ? Failure::constraint : Failure::other;
    lastMessage = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

bool SqliteConnection::run(const std::string& sql, const std::vector<Value>& parameters, Rows* rows) {
    lastFailure = Failure::none;
    if (rows) rows->clear();
    if (!db) return false;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        fail(code);
        return false;
    }
    for (std::size_t i = 0; i < parameters.size() && code == SQLITE_OK; ++i) {
        const Value& v = parameters[i];
        const int at = static_cast<int>(i) + 1;
        if (v.type == Type::integer)
            code = sqlite3_bind_int64(statement, at, std::stoll(v.data));
        else if (v.type == Type::bytes)
            code = sqlite3_bind_blob64(statement, at, v.data.data(), v.data.size(), SQLITE_TRANSIENT);
        else
            code = sqlite3_bind_text64(statement, at, v.data.data(), v.data.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    // A failed bind skips this loop and is reported by the check after it.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code != SQLITE_ROW) break;
        if (!rows) continue;
        auto& row = rows->emplace_back();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            const void* data = sqlite3_column_type(statement, c) == SQLITE_BLOB ? sqlite3_column_blob(statement, c)
                                                                               : sqlite3_column_text(statement, c);
            // Asked for after the text, since turning a number into text changes the column's
            // size.
            const int size = sqlite3_column_bytes(statement, c);
            row.emplace_back(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
        }
    }
    if (code != SQLITE_DONE) fail(code);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}
