// StandardErrorSilencer: standard error sent to /dev/null for as long as the object lives.
//
// Libraries that probe sound devices (ALSA's configuration, PortAudio's hosts, a sound
// server's client) print their own diagnostics on standard error, often dozens of lines for
// one missing card. The game says what it found in one line of its own instead, so such calls
// run inside one of these. The redirection is of the process's file descriptor 2: anything
// another thread writes meanwhile is lost too, so only short calls at start-up or on a device
// change are wrapped. What was buffered before is flushed first; the old descriptor comes
// back when the object goes.
#pragma once

class StandardErrorSilencer {
public:
    StandardErrorSilencer();
    ~StandardErrorSilencer();
    StandardErrorSilencer(const StandardErrorSilencer&) = delete;
    StandardErrorSilencer& operator=(const StandardErrorSilencer&) = delete;

private:
    int savedDescriptor = -1;  // a copy of the old standard error; -1 when nothing was redirected
};
