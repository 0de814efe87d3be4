// BoardPage: the page's HTML.
#include "board/BoardPage.h"

#include <cstdio>

// Walks the text byte by byte. The five markup characters are handled in the switch, whose
// continue moves the for loop to the next byte; the rest is split into ASCII and longer sequences.
// Quotes are replaced too, so the result fits inside a quoted attribute as well as between tags.
std::string BoardPage::escape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            case '\'': out += "&#39;"; continue;
            default: break;
        }
        if (c < 0x80) {
            // Control characters, line feeds and tabs among them, become one space each.
            out += c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c);
            continue;
        }
        // A whole, well-formed sequence goes through; anything else becomes U+FFFD.
        const int length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        // The bounds test must come before the loop that reads ahead, so a sequence cut off by the
        // end of the text counts as not whole. A length of 0 marks a byte that cannot lead a
        // sequence. For C3 A9 the length is 2, A9 & C0 gives 80, and both bytes are copied.
        bool whole = length > 0 && i + length <= text.size();
        for (int k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (whole) {
            out.append(text, i, static_cast<std::size_t>(length));
            // One less than the length, because the loop's own ++i steps over the last byte.
            i += static_cast<std::size_t>(length) - 1;
        } else {
            // Only the one bad byte is consumed and the next is examined afresh: C3 followed by <
            // gives U+FFFD and then &lt;, so a broken lead byte cannot carry markup past the
            // switch.
            out += "\xef\xbf\xbd";
        }
    }
    return out;
}

std::string BoardPage::length(std::int64_t updates) {
    // Whole seconds, rounded down: 5430 updates are 90 seconds, "1:30"; 215999 give "59:59" and
    // 216000 give "1:00:00". A negative count shows as "0:00".
    const std::int64_t seconds = updates < 0 ? 0 : updates / 60;
    char text[48];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::string BoardPage::render(const std::vector<BoardEntry>& top, std::int64_t total, const std::string& host) {
    // The host comes from the reader's request, so it is escaped here, once, before it goes into
    // both example commands below.
    const std::string board = "http://" + escape(host.empty() ? "localhost" : host);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Tundrelix board</title>\n<style>\n"
        "body{font-family:sans-serif;margin:2em auto;max-width:52em;padding:0 1em;background:#10131a;color:#e8e8f0}\n"
        "table{border-collapse:collapse;width:100%}th,td{padding:.3em .6em;text-align:left}\n"
        "td.n{text-align:right}tr:nth-child(even){background:#1b2030}a{color:#8cc8ff}\n"
        "code,pre{background:#1b2030;padding:.2em .4em}pre{overflow-x:auto;padding:.6em}\n"
        "</style>\n</head>\n<body>\n<h1>Tundrelix board</h1>\n";
    html += "<p>Every score here was reached by its replay, played again on this board. " + std::to_string(total) +
            (total == 1 ? " player" : " players") + " so far.</p>\n";
    if (top.empty()) {
        html += "<p>No game has been sent yet.</p>\n";
    } else {
        html += "<table>\n<thead><tr><th>Rank</th><th>Name</th><th>Score</th><th>Length</th><th>When</th>"
                "<th>Replay</th></tr></thead>\n<tbody>\n";
        for (const BoardEntry& e : top) {
            const std::string id = std::to_string(e.id);
            // The name and the time are texts and pass through escape; the other cells are built
            // from numbers and need none.
            html += "<tr><td class=\"n\">" + std::to_string(e.rank) + "</td><td>" + escape(e.name) +
                    "</td><td class=\"n\">" + std::to_string(e.score) + "</td><td class=\"n\">" + length(e.updates) +
                    "</td><td>" + escape(e.submitted) + "</td><td><a href=\"/api/v1/scores/" + id +
                    "/replay\">game " + id + "</a></td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    html += "<h2>Send a game</h2>\n<p>The game keeps your last game as <code>lastGame.replay</code> and your best as "
            "<code>bestGame.replay</code> in its save folder (<code>~/.local/share/Tundrelix</code>). Send one "
            "with</p>\n<pre>tundrelix-board submit " + board + " ~/.local/share/Tundrelix/bestGame.replay --name "
            "YOURNAME</pre>\n<p>or with any HTTP client:</p>\n<pre>curl -H 'Content-Type: application/octet-stream' "
            "--data-binary @bestGame.replay "
            "'" + board + "/api/v1/scores?name=YOURNAME'</pre>\n<p>Your first game claims the name and the answer "
            "holds a token; later games under that name must carry it "
            "(<code>Authorization: Bearer TOKEN</code>; <code>tundrelix-board submit</code> keeps it for you). "
            "The API is described in the game's README.</p>\n</body>\n</html>\n";
    return html;
}
