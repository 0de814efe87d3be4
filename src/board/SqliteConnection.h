// SqliteConnection: a connection to the board's SQLite file, in write-ahead-log mode with
// every commit synced to the disk before it returns (so a game the board acknowledged is
// kept whatever happens to the process or the machine next), foreign keys enforced and a
// wait of its own for another connection's write.
#pragma once

#include <string>

#include "board/SqlConnection.h"

struct sqlite3;

class SqliteConnection : public SqlConnection {
public:
    // Opens (or makes) the file; ok() says whether it worked, message() why not.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    bool ok() const { return db != nullptr; }

    bool run(const std::string& sql, const std::vector<Value>& parameters, Rows* rows = nullptr) override;
    Failure failure() const override { return lastFailure; }
    std::string message() const override { return lastMessage; }
    std::string beginWriting() const override { return "BEGIN IMMEDIATE"; }
    std::string migrationLock() const override { return ""; }
    std::string identityColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    std::string bytesType() const override { return "BLOB"; }
    std::string bigIntegerType() const override { return "INTEGER"; }
    std::string kind() const override { return "sqlite"; }

private:
    void fail(int code);

    sqlite3* db = nullptr;
    Failure lastFailure = Failure::none;
    std::string lastMessage;
};
