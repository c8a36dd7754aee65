#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace vandrel::test
{
/** The test's side of a JACK graph: a tone out, a recorder in. */
class JackToneClient
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr double toneHz = 220.0;
    static constexpr float toneLevel = 0.25f;

    /** Opens a client on the named server, waiting for the server to come up. */
    explicit JackToneClient (const std::string& serverName)
    {
        jack_status_t status {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (client == nullptr && std::chrono::steady_clock::now() < deadline)
        {
            client = jack_client_open ("vandrel-test", static_cast<jack_options_t> (JackNoStartServer | JackServerName),
                                       &status, serverName.c_str());
            if (client == nullptr)
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
        if (client == nullptr)
            return;

        tone = jack_port_register (client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        recorder = jack_port_register (client, "rec", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        recording.resize (static_cast<size_t> (sampleRate) * 2);
        jack_set_process_callback (client, &JackToneClient::process, this);
        jack_set_xrun_callback (client, &JackToneClient::xrun, this);
        active = tone != nullptr && recorder != nullptr && jack_activate (client) == 0;
    }

    ~JackToneClient()
    {
        if (client != nullptr)
        {
            if (active)
                jack_deactivate (client);
            jack_client_close (client);
        }
    }

    JackToneClient (const JackToneClient&) = delete;
    JackToneClient& operator= (const JackToneClient&) = delete;

    bool isOpen() const { return active; }

    /** The server's xruns since this client started. */
    int xruns() const { return xrunCount.load(); }

    /** Wires the tone into the program's two inputs and its first output into
        the recorder, once the program's client is active: JACK lists a
        client's ports as soon as they are registered but refuses connections
        to them until the client is activated, so each connection is retried
        until it holds or the deadline passes. Returns "" once all hold, else
        what failed with JACK's last answer for each. */
    std::string connectTo (const std::string& program)
    {
        struct Link
        {
            std::string from, to;
            jack_port_t* own;
            std::string other;
            int lastResult = 0;
            bool seen = false, made = false;
        };
        const std::string toneName = jack_port_name (tone);
        const std::string recorderName = jack_port_name (recorder);
        Link links[] = { { toneName, program + ":in_1", tone, program + ":in_1" },
                         { toneName, program + ":in_2", tone, program + ":in_2" },
                         { program + ":out_1", recorderName, recorder, program + ":out_1" } };

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        for (;;)
        {
            bool all = true;
            for (auto& link : links)
            {
                if (link.made)
                    continue;
                link.seen = link.seen || jack_port_by_name (client, link.other.c_str()) != nullptr;
                if (link.seen)
                {
                    // EEXIST: an earlier try went through after all.
                    link.lastResult = jack_connect (client, link.from.c_str(), link.to.c_str());
                    link.made = (link.lastResult == 0 || link.lastResult == EEXIST)
                                && jack_port_connected_to (link.own, link.other.c_str()) != 0;
                }
                all = all && link.made;
            }
            if (all)
            {
                recordedFrom = program + ":out_1";
                return {};
            }
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        std::string failed;
        for (const auto& link : links)
        {
            if (link.made)
                continue;
            failed += (failed.empty() ? "" : "; ") + link.from + " -> " + link.to;
            failed += link.seen ? ": jack_connect returned " + std::to_string (link.lastResult)
                                      + (link.lastResult == 0 || link.lastResult == EEXIST ? " but the port reports no connection" : "")
                                : ": the program's port never appeared";
        }
        return failed;
    }

    struct Recording
    {
        std::vector<float> samples;
        /** Empty when the second was recorded from the program's output. */
        std::string problem;
    };

    /** Records two fresh seconds of output. A recorder that is not connected,
        or a graph that stops running, is named as the problem: silence read
        from nowhere must not pass for the program's output. */
    Recording record()
    {
        if (recordedFrom.empty() || jack_port_connected_to (recorder, recordedFrom.c_str()) == 0)
            return { {}, "the recorder is not connected to "
                             + (recordedFrom.empty() ? std::string ("the program (connectTo was not called)") : recordedFrom) };
        written = 0;
        recordingOn = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (written.load() < recording.size() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        recordingOn = false;
        const size_t got = written.load();
        std::string problem;
        if (got < recording.size())
            problem = "the graph ran " + std::to_string (got) + " of " + std::to_string (recording.size()) + " frames in 30 s";
        else if (jack_port_connected_to (recorder, recordedFrom.c_str()) == 0)
            problem = "the recorder lost its connection to " + recordedFrom + " while recording";
        return { { recording.begin(), recording.begin() + static_cast<long> (got) }, problem };
    }

private:
    static int xrun (void* self)
    {
        ++static_cast<JackToneClient*> (self)->xrunCount;
        return 0;
    }

    static int process (jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<JackToneClient*> (self);
        auto* out = static_cast<float*> (jack_port_get_buffer (me.tone, frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (me.recorder, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = toneLevel * static_cast<float> (std::sin (me.phase));
            me.phase += 2.0 * M_PI * toneHz / sampleRate;
        }
        if (me.recordingOn)
        {
            size_t at = me.written.load();
            for (jack_nframes_t i = 0; i < frames && at < me.recording.size(); ++i)
                me.recording[at++] = in[i];
            me.written = at;
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* tone = nullptr;
    jack_port_t* recorder = nullptr;
    bool active = false;
    std::string recordedFrom;
    double phase = 0.0;
    std::vector<float> recording;
    std::atomic<size_t> written { 0 };
    std::atomic<bool> recordingOn { false };
    std::atomic<int> xrunCount { 0 };
};

inline double rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double> (s) * s;
    return samples.empty() ? 0.0 : std::sqrt (sum / static_cast<double> (samples.size()));
}
} // namespace vandrel::test
