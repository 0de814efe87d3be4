// PostgresConnection: a connection to a PostgreSQL database that several boards may share,
// given by a connection URI (postgresql://...). Statements run with their parameters
// apart from their text; a commit returns once the server has made it durable.
#pragma once

#include <string>

#include "board/SqlConnection.h"

struct pg_conn;

class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& uri);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    bool ok() const { return connection != nullptr; }

    bool run(const std::string& sql, const std::vector<Value>& parameters, Rows* rows = nullptr) override;
    Failure failure() const override { return lastFailure; }
    std::string message() const override { return lastMessage; }
    std::string beginWriting() const override { return "BEGIN"; }
    // One fixed number that every board takes for the migrations, held to the commit.
    std::string migrationLock() const override { return "SELECT pg_advisory_xact_lock(784512)"; }
    std::string identityColumn() const override { return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"; }
    std::string bytesType() const override { return "BYTEA"; }
    std::string bigIntegerType() const override { return "BIGINT"; }
    std::string kind() const override { return "postgresql"; }

    // The statement's text with $1, $2, ... for its "?" marks.
    static std::string numberedParameters(const std::string& sql);

private:
    // Reconnects a connection the server dropped; false when it is still down.
    bool reachable();

    pg_conn* connection = nullptr;
    std::string uri;
    bool inTransaction = false;
    Failure lastFailure = Failure::none;
    std::string lastMessage;
};
