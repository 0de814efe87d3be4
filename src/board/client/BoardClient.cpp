// BoardClient: requests through the HTTP client, answers read as JSON.
#include "board/client/BoardClient.h"

#include <httplib.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// Turns calls into HTTP requests to the board and its JSON answers into plain values. submit() and
// ranking() both split the configured URL, make a client for that one call and parse the body with
// exceptions off, so text that is not JSON becomes an error message. Both read entries through
// this function, where a value that is not an object gives a default entry and a missing key gives
// zero or an empty string.
BoardEntry entryFrom(const json& j) {
    BoardEntry e;
    if (!j.is_object()) return e;
    e.id = j.value("id", std::int64_t(0));
    e.name = j.value("name", std::string());
    e.score = j.value("score", std::int64_t(0));
    e.updates = j.value("updates", std::int64_t(0));
    e.rank = j.value("rank", std::int64_t(0));
    e.submitted = j.value("submitted", std::string());
    return e;
}

}  // namespace

BoardClient::BoardClient(std::string url, int timeoutSeconds) : url(std::move(url)), timeoutSeconds(timeoutSeconds) {}

std::string BoardClient::encoded(const std::string& text) {
    std::string out;
    // The byte has to be unsigned: a negative char would be widened and print as more than two hex
    // digits. A space becomes %20, and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

bool BoardClient::split(std::string& origin, std::string& prefix) const {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return false;
    // The search starts after "://", so the slash it finds begins the path. Without one, npos
    // makes origin the whole URL and leaves prefix empty; a path of "/board/" becomes the prefix
    // "/board", ready for "/api" to follow.
    const std::size_t path = url.find('/', scheme + 3);
    origin = url.substr(0, path);
    prefix = path == std::string::npos ? "" : url.substr(path);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // Something has to follow "://", or there is no host to connect to.
    return origin.size() > scheme + 3;
}

BoardClient::Result BoardClient::submit(const std::string& replay, const std::string& name,
                                        const std::string& token) const {
    Result result;
    std::string origin, prefix;
    if (!split(origin, prefix)) {
        result.error = "the board's address must start with http:// or https://";
        return result;
    }
    httplib::Client client(origin);
    client.set_connection_timeout(timeoutSeconds, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    client.set_write_timeout(timeoutSeconds, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const auto answer =
        client.Post(prefix + "/api/v1/scores?name=" + encoded(name), headers, replay, "application/octet-stream");
    if (!answer) {
        result.error = "the board did not answer: " + httplib::to_string(answer.error());
        return result;
    }
    // Set before the body is looked at, so a caller can tell a board that answered with an error
    // from one that did not answer.
    result.reached = true;
    result.status = answer->status;
    if (answer->has_header("Retry-After")) result.retryAfter = std::atoi(answer->get_header_value("Retry-After").c_str());
    const json body = json::parse(answer->body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        result.error = "the board's answer is not JSON (status " + std::to_string(answer->status) + ")";
        return result;
    }
    // These fields are read whatever the status, so a refusal keeps the board's own message.
    if (body.contains("error") && body["error"].is_string()) result.error = body["error"].get<std::string>();
    if (body.contains("entry")) result.entry = entryFrom(body["entry"]);
    if (body.contains("token") && body["token"].is_string()) result.token = body["token"].get<std::string>();
    return result;
}

std::vector<BoardEntry> BoardClient::ranking(int limit, int offset, std::int64_t& total, std::string& error) const {
    std::vector<BoardEntry> entries;
    // Cleared first, so an early return leaves a total of 0 beside the empty list.
    total = 0;
    std::string origin, prefix;
    if (!split(origin, prefix)) {
        error = "the board's address must start with http:// or https://";
        return entries;
    }
    httplib::Client client(origin);
    client.set_connection_timeout(timeoutSeconds, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    const auto answer = client.Get(prefix + "/api/v1/scores?limit=" + std::to_string(limit) +
                                   "&offset=" + std::to_string(offset));
    if (!answer) {
        error = "the board did not answer: " + httplib::to_string(answer.error());
        return entries;
    }
    const json body = json::parse(answer->body, nullptr, false);
    if (answer->status != 200 || body.is_discarded() || !body.is_object() || !body.contains("scores")) {
        error = "the board answered status " + std::to_string(answer->status);
        return entries;
    }
    for (const json& e : body["scores"]) entries.push_back(entryFrom(e));
    total = body.value("total", std::int64_t(0));
    return entries;
}
