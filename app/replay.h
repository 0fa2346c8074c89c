// Frame-stamped input files: reading them, feeding them to an engine, and recording live input.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/scene.h"

namespace gp::app {

/// One line of a replay: `FRAME kind args`.
struct ReplayEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        KeyDown,
        KeyUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        Click,
        PadDown,
        PadUp,
        PadAxis
    };
    uint64_t frame = 0;  // queued just before this frame runs (frames count from 1)
    Kind kind = Kind::Down;
    int finger = 0;
    vec2 position{0};
    Key key = Key::None;
    std::string path;     // Click: the button's object
    int pad = 0;          // Pad events: the replay's pad number (0..15)
    std::string control;  // Pad events: the button or axis name ("a", "dpup", "leftx")
    float value = 0;      // PadAxis: -1..1
    int line = 0;         // line number in the file, for messages
};

struct ReplayParse {
    std::vector<ReplayEvent> events;  // in file order (frames never go backwards)
    int errorLine = 0;                // 0: no error
    std::string error;                // "replay line N: ..."
    bool ok() const { return errorLine == 0; }
};

/// Parses replay text. Stops at the first malformed line and reports it by number.
ReplayParse parseReplay(const std::string& text);
/// Reads and parses a file; a file that cannot be read is reported as an error on line 1.
ReplayParse loadReplay(const std::string& path);

/// The replay format's line for one event (without the newline).
std::string formatReplayEvent(const ReplayEvent& e);
class Controllers;

/// Hands one event to the engine's input (a click presses the button at the event's path; pad
/// events move the virtual pads of `pads`, whose keys come out of its pump).
void applyReplayEvent(Engine& engine, const ReplayEvent& e, Controllers* pads = nullptr);

/// Feeds parsed events to an engine frame by frame.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<ReplayEvent> events) : events_(std::move(events)) {}
    /// True when a line drives a pad (the host then opens its controllers before the run).
    bool usesPads() const;
    /// The controllers whose virtual pads take the pad lines.
    Controllers* pads = nullptr;
    /// Queues (or, for clicks, performs) every event stamped at or before `frame`.
    void feed(Engine& engine, uint64_t frame);
    bool done() const { return next_ >= events_.size(); }
    uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    std::vector<ReplayEvent> events_;
    size_t next_ = 0;
};

/// Writes live input as replay lines (the windowed host calls it for every event it queues).
class ReplayRecorder {
public:
    /// Opens the file; false (and an error line in the log) when it cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return out_.is_open(); }
    void write(const ReplayEvent& e);
    void close();

private:
    std::ofstream out_;
};

}  // namespace gp::app
