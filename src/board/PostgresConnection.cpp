// PostgresConnection: statements through libpq with their parameters in text (bytes in
// binary), answers in text except a column of bytes, which comes back in binary as it is.
#include "board/PostgresConnection.h"

#include <libpq-fe.h>

#include <memory>

// On failure `connection` stays null, which is what ok() reports, and the reason stays in
// lastMessage.
PostgresConnection::PostgresConnection(const std::string& uri) : uri(uri) {
    PGconn* opened = PQconnectdb(uri.c_str());
    if (!opened || PQstatus(opened) != CONNECTION_OK) {
        // The text is copied before PQfinish, which frees the buffer it lies in. A failed PGconn
        // must be finished too, or it leaks.
        lastMessage = opened ? PQerrorMessage(opened) : "out of memory";
        while (!lastMessage.empty() && lastMessage.back() == '\n') lastMessage.pop_back();
        PQfinish(opened);
        return;
    }
    connection = opened;
    // A commit waits for its log on the server's disk, whatever the server's default.
    run("SET synchronous_commit = on", {});
    run("SET client_min_messages = warning", {});
}

// PQfinish accepts null, so an object that never connected is destroyed the same way.
PostgresConnection::~PostgresConnection() { PQfinish(connection); }

// Every "?" is replaced, even inside a quoted literal, so a statement may use the mark only for
// parameters. "a = ? AND b = ?" becomes "a = $1 AND b = $2".
std::string PostgresConnection::numberedParameters(const std::string& sql) {
    std::string out;
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

bool PostgresConnection::reachable() {
    if (!connection) return false;
    // PQstatus gives the last known state without asking the server, so a dropped connection shows
    // only after a statement has failed on it.
    if (PQstatus(connection) == CONNECTION_OK) return true;
    PQreset(connection);
    return PQstatus(connection) == CONNECTION_OK;
}

bool PostgresConnection::run(const std::string& sql, const std::vector<Value>& parameters, Rows* rows) {
    lastFailure = Failure::other;
    if (rows) rows->clear();
    // A connection lost inside a transaction fails the transaction's statements up to its
    // end; only a statement that starts afresh reconnects.
    const bool ends = sql == "COMMIT" || sql == "ROLLBACK";
    // Worked out before the flag changes below, so a COMMIT still counts as inside its
    // transaction. Otherwise it would reconnect and succeed in a new session that holds none of
    // the work.
    const bool lostInside = inTransaction && PQstatus(connection) != CONNECTION_OK;
    if (sql == beginWriting()) inTransaction = true;
    if (ends) inTransaction = false;
    if (lostInside || !reachable()) {
        lastMessage = "no connection to the database";
        // The server discards an open transaction when its session ends, so a ROLLBACK has nothing
        // left to undo and counts as done.
        return sql == "ROLLBACK";
    }
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    for (const Value& v : parameters) {
        values.push_back(v.data.c_str());
        lengths.push_back(static_cast<int>(v.data.size()));
        // Format 1 sends bytes in binary with their length, so zero bytes survive; libpq ignores
        // the length of a text parameter and reads up to its terminator.
        formats.push_back(v.type == Type::bytes ? 1 : 0);
        // Type 0 leaves the server to infer the type from the statement.
        types.push_back(v.type == Type::bytes ? 17 : v.type == Type::integer ? 20 : 0);  // bytea, int8
    }
    const std::string text = numberedParameters(sql);
    // The last argument, 0, asks for all columns in text, which is why bytea is unescaped below.
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexecParams(connection, text.c_str(), static_cast<int>(values.size()), types.data(), values.data(),
                     lengths.data(), formats.data(), 0),
        PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        // SQLSTATE class 23 is integrity violations, such as 23505 for a duplicate key.
        lastFailure = state && std::string(state).rfind("23", 0) == 0 ? Failure::constraint : Failure::other;
        lastMessage = PQerrorMessage(connection);
        while (!lastMessage.empty() && lastMessage.back() == '\n') lastMessage.pop_back();
        return false;
    }
    lastFailure = Failure::none;
    if (!rows) return true;
    const int columns = PQnfields(result.get());
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        auto& row = rows->emplace_back();
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c)) {
                // An empty optional keeps NULL apart from an empty string.
                row.emplace_back();
            } else if (PQftype(result.get(), c) == 17) {
                // bytea in text: "\x" and two hex digits a byte.
                std::size_t size = 0;
                unsigned char* bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result.get(), r, c)), &size);
                row.emplace_back(bytes ? std::string(reinterpret_cast<char*>(bytes), size) : std::string());
                PQfreemem(bytes);
            } else {
                row.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                             static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
            }
        }
    }
    return true;
}
