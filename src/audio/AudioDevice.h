// AudioDevice: one platform audio output behind a small interface.
//
// A device is configured (callback, channel counts, sample rate, host API), opened, and from
// then on calls its AudioDeviceCallback on its own thread for each block of float frames.
// Setters take effect at the next open. Every failure is reported by open returning false,
// with the reason kept for the caller to tell (failureReason); the platform libraries' own
// diagnostics while a device is probed are kept off the terminal.
#pragma once

#include <string>

class AudioDeviceCallback;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // The object processAudio is called on; not owned. Set it before open.
    virtual void setCallback(AudioDeviceCallback* callback) = 0;
    // Requested input and output channel counts.
    virtual void setChannels(int inputs, int outputs) = 0;
    // Requested sample rate in Hz.
    virtual void setSampleRate(double rate) = 0;
    // Chooses the host audio system by name where the device has several; others ignore it.
    virtual void setHostApi(const std::wstring& name) = 0;
    // Opens the output and starts calling back; false on failure or when already open.
    virtual bool open() = 0;
    // Why the last open failed, in words for the player ("" after a successful open).
    virtual std::string failureReason() const = 0;
    // Stops the callbacks and closes the output if open; otherwise does nothing.
    virtual void close() = 0;
    // The current values; after open, those the platform actually granted where it says.
    virtual int inputChannels() const = 0;
    virtual int outputChannels() const = 0;
    virtual double sampleRate() const = 0;
};
