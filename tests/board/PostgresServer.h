// PostgresServer: a PostgreSQL 15 server of the test's own: a cluster made by initdb in a
// scratch folder, listening on a unix socket in that folder only (no TCP port), run as the
// unprivileged user when the test runs as root (the server refuses root), and shut down
// with the test. Databases are made on it by name.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/TemporaryFolder.h"

class PostgresServer {
public:
    // Makes the cluster and starts the server; ok() says whether it answers.
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool ok() const { return running; }
    // What went wrong, with the server's own output.
    const std::string& failure() const { return why; }

    // Makes a fresh database; its connection URI, or "" when it could not be made.
    std::string createDatabase(const std::string& name);
    // The URI of a database on this server.
    std::string uri(const std::string& database) const;

private:
    bool runAsOwner(const std::vector<std::string>& arguments, bool wait, pid_t* started);

    std::unique_ptr<TemporaryFolder> folder;
    std::string cluster, socketFolder, log;
    pid_t server = -1;
    bool running = false;
    std::string why;
};
