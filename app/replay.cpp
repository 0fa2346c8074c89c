// Replay files: strict parsing with line numbers, playback into the input queue, recording.
#include "app/replay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/controllers.h"
#include "app/options.h"
#include "app/output_paths.h"
#include "platform/core/log.h"
#include "platform/media/ui.h"

namespace gp::app {
namespace {

// Converts replay text to frame-stamped events and back, and hands those events to an engine.
// loadReplay reads the bytes under a size cap and passes them to parseReplay, which stops at the
// first bad line and otherwise yields events whose frames never decrease. ReplayPlayer::feed
// relies on that order: it walks the list once with a single cursor and gives each due event to
// applyReplayEvent. The recorder writes lines through formatReplayEvent, which shares one table of
// event words with the parser.
struct KindName {
    ReplayEvent::Kind kind;
    const char* name;
    int args;  // after the kind: coordinates, finger + coordinates, key, or path
};
// The parser looks a row up by word, the formatter by kind. A kind without a row could not be
// parsed and would be written without its word. The count -1 means that the rest of the line is
// one value.
const KindName kKinds[] = {
    {ReplayEvent::Kind::Down, "down", 2},
    {ReplayEvent::Kind::Move, "move", 2},
    {ReplayEvent::Kind::Up, "up", 2},
    {ReplayEvent::Kind::KeyDown, "key-down", 1},
    {ReplayEvent::Kind::KeyUp, "key-up", 1},
    {ReplayEvent::Kind::TouchBegin, "touch-begin", 3},
    {ReplayEvent::Kind::TouchMove, "touch-move", 3},
    {ReplayEvent::Kind::TouchEnd, "touch-end", 3},
    {ReplayEvent::Kind::TouchCancel, "touch-cancel", 3},
    {ReplayEvent::Kind::Click, "click", -1},
    {ReplayEvent::Kind::PadDown, "pad-down", 2},
    {ReplayEvent::Kind::PadUp, "pad-up", 2},
    {ReplayEvent::Kind::PadAxis, "pad-axis", 3},
};

bool isPad(ReplayEvent::Kind k) {
    return k == ReplayEvent::Kind::PadDown || k == ReplayEvent::Kind::PadUp ||
           k == ReplayEvent::Kind::PadAxis;
}

// Leaves out untouched on failure. The empty string needs its own test because strtod would
// consume nothing, return 0 and leave end on the terminator, which looks like success.
bool number(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old value would reject a
    // good number.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Each test catches a different input: "1e999" sets errno, "12x" leaves end on the x, and
    // "nan" parses fully but is not finite.
    if (errno || *end || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = static_cast<float>(v);
    return true;
}

// Strips the carriage return too, which getline leaves at the end of each line of a CRLF file.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A stream's default precision is six significant digits, so 1234.567 is written as 1234.57.
std::string fmt(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

constexpr uint64_t kMaxReplayBytes = 64ull << 20;
// How long a FIFO given as the replay may take to send its first bytes.
constexpr int kPipeWaitMs = 5000;

}  // namespace

ReplayParse parseReplay(const std::string& text) {
    ReplayParse result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    uint64_t lastFrame = 0;
    // Returns a copy of the result that still holds the events read before the bad line, so a
    // caller must check ok() and not just look for events.
    auto fail = [&](const std::string& why) {
        result.errorLine = lineNo;
        result.error = "replay line " + std::to_string(lineNo) + ": " + why;
        return result;
    };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches what a text
        // editor shows.
        ++lineNo;
        // Tested on the raw line, so a NUL inside a comment is refused as well. Past this point
        // number() can use c_str(), where a NUL would end the text early and hide what follows it.
        if (raw.find('\0') != std::string::npos) return fail("a NUL byte in the line");
        std::string line = raw;
        // A click path may hold any character but '#'; the comment starts there.
        auto hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;

        std::istringstream words(line);
        std::string frameWord, kindWord;
        words >> frameWord >> kindWord;
        long long frame;
        if (!parseInteger(frameWord, 0, 1000000000LL, frame))
            return fail("expected a frame number, got '" + frameWord + "'");
        // Equal frames are allowed, so several events can share a frame and keep their file order.
        // After frame 5, another 5 passes and 4 is refused.
        if (static_cast<uint64_t>(frame) < lastFrame)
            return fail("frame " + frameWord + " comes before frame " + std::to_string(lastFrame));
        const KindName* kind = nullptr;
        for (auto& k : kKinds)
            if (kindWord == k.name) kind = &k;
        if (!kind)
            return fail(kindWord.empty() ? "missing event after the frame number"
                                         : "unknown event '" + kindWord + "'");
        ReplayEvent e;
        e.frame = static_cast<uint64_t>(frame);
        e.kind = kind->kind;
        e.line = lineNo;
        if (kind->args < 0) {
            // click PATH: the rest of the line (object names may hold spaces).
            std::string rest;
            // Continues right after the event word, so "12 click Menu/Play Button" yields "
            // Menu/Play Button"; trim drops the leading space and keeps the inner one.
            std::getline(words, rest);
            e.path = trim(rest);
            if (e.path.empty()) return fail("click needs an object path");
        } else {
            std::vector<std::string> args;
            std::string w;
            while (words >> w) args.push_back(w);
            // Extra values are refused as well as missing ones. The exact count is also what makes
            // the fixed indexes into args below valid.
            if (static_cast<int>(args.size()) != kind->args)
                return fail(std::string(kind->name) + " takes " + std::to_string(kind->args) +
                            " value(s), got " + std::to_string(args.size()));
            // Pads must be tested first: pad-axis takes three values like a touch, and pad-down
            // two like a pointer event, so the count alone cannot tell them apart.
            if (isPad(kind->kind)) {
                long long pad;
                if (!parseInteger(args[0], 0, 15, pad)) return fail("bad pad '" + args[0] + "'");
                e.pad = static_cast<int>(pad);
                e.control = args[1];
                if (kind->kind == ReplayEvent::Kind::PadAxis) {
                    if (padAxisFromName(e.control) == SDL_CONTROLLER_AXIS_INVALID)
                        return fail("unknown pad axis '" + e.control + "'");
                    if (!number(args[2], e.value) || e.value < -1 || e.value > 1)
                        return fail("bad axis value '" + args[2] + "' (-1 to 1)");
                } else if (padButtonFromName(e.control) == SDL_CONTROLLER_BUTTON_INVALID) {
                    return fail("unknown pad button '" + e.control + "'");
                }
            } else if (kind->args == 1) {
                e.key = keyFromName(args[0]);
                if (e.key == Key::None) return fail("unknown key '" + args[0] + "'");
            } else {
                // Index of the x value. "down 100 200" reads x and y from 0 and 1; "touch-move 3
                // 100 200" takes 3 as the finger and reads them from 1 and 2.
                size_t at = 0;
                if (kind->args == 3) {
                    long long id;
                    if (!parseInteger(args[0], 0, 1000, id))
                        return fail("bad touch id '" + args[0] + "'");
                    e.finger = static_cast<int>(id);
                    at = 1;
                }
                if (!number(args[at], e.position.x) || !number(args[at + 1], e.position.y))
                    return fail("bad coordinates '" + args[at] + " " + args[at + 1] + "'");
            }
        }
        lastFrame = e.frame;
        result.events.push_back(std::move(e));
    }
    return result;
}

ReplayParse loadReplay(const std::string& path) {
    auto refuse = [&](const std::string& why) {
        ReplayParse r;
        r.errorLine = 1;
        r.error = "replay line 1: cannot read " + path + why;
        return r;
    };
    // A regular file or a pipe; a folder or a device (/dev/zero) is not a replay.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return refuse("");
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return refuse(": not a regular file or a pipe");
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxReplayBytes)
        return refuse(": larger than 64 MB");
    // Opened without waiting for a writer, so a FIFO that no one feeds cannot hold the start:
    // it has a few seconds to send its first bytes (or to close), then it is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse("");
    // The path may name something else by now, so the descriptor itself is checked again. This
    // second result also decides whether to wait as for a pipe.
    if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return refuse(": not a regular file or a pipe");
    }
    // Reading at once would not do: a non-blocking read from a FIFO that has no writer returns 0,
    // the same as the end of an empty file.
    if (S_ISFIFO(st.st_mode)) {
        pollfd wait{fd, POLLIN, 0};
        int ready;
        do {
            // A signal restarts the full wait. A writer that closes without sending also wakes
            // poll, and the read below then finds the end and gives an empty replay.
            ready = ::poll(&wait, 1, kPipeWaitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            ::close(fd);
            return refuse(": a pipe that sent nothing in " + std::to_string(kPipeWaitMs / 1000) +
                          " seconds");
        }
    }
    // Once it sends, a pipe is read to its end at its own pace.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read in pieces, so a pipe that never ends stops at the cap as well.
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return refuse(std::string(": ") + std::strerror(errno));
        }
        // For a pipe this means that the last writer has closed its end.
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // Checked after each append, so text exceeds the cap by at most one buffer before the read
        // is abandoned.
        if (text.size() > kMaxReplayBytes) {
            ::close(fd);
            return refuse(": larger than 64 MB");
        }
    }
    ::close(fd);
    return parseReplay(text);
}

// Kinds with their own layout return from the switch; pointer and touch events fall out of it to
// share the coordinate tail. Finger 1 moving to (3.5, 40) at frame 12 gives "12 ", "touch-move", "
// 1" and then " 3.5 40".
std::string formatReplayEvent(const ReplayEvent& e) {
    std::string out = std::to_string(e.frame) + " ";
    for (auto& k : kKinds)
        if (k.kind == e.kind) out += k.name;
    switch (e.kind) {
        case ReplayEvent::Kind::KeyDown:
        case ReplayEvent::Kind::KeyUp:
            return out + " " + keyName(e.key);
        case ReplayEvent::Kind::Click:
            return out + " " + e.path;
        case ReplayEvent::Kind::PadDown:
        case ReplayEvent::Kind::PadUp:
            return out + " " + std::to_string(e.pad) + " " + e.control;
        case ReplayEvent::Kind::PadAxis:
            return out + " " + std::to_string(e.pad) + " " + e.control + " " + fmt(e.value);
        case ReplayEvent::Kind::TouchBegin:
        case ReplayEvent::Kind::TouchMove:
        case ReplayEvent::Kind::TouchEnd:
        case ReplayEvent::Kind::TouchCancel:
            out += " " + std::to_string(e.finger);
            break;
        default:
            break;
    }
    return out + " " + fmt(e.position.x) + " " + fmt(e.position.y);
}

// Ignores e.frame, since timing is the caller's job. A click or pad event that cannot be carried
// out is logged and playback goes on.
void applyReplayEvent(Engine& engine, const ReplayEvent& e, Controllers* pads) {
    Input& in = engine.input();
    using K = ReplayEvent::Kind;
    using T = InputEvent::Type;
    switch (e.kind) {
        case K::Down:
            in.pointerDownAt(e.position);
            break;
        case K::Move:
            in.pointerMoveTo(e.position);
            break;
        case K::Up:
            in.pointerUpAt(e.position);
            break;
        case K::KeyDown:
            in.keyPress(e.key);
            break;
        case K::KeyUp:
            in.keyRelease(e.key);
            break;
        case K::TouchBegin:
            in.push({T::TouchBegin, e.finger, e.position});
            break;
        case K::TouchMove:
            in.push({T::TouchMove, e.finger, e.position});
            break;
        case K::TouchEnd:
            in.push({T::TouchEnd, e.finger, e.position});
            break;
        case K::TouchCancel:
            in.push({T::TouchCancel, e.finger, e.position});
            break;
        case K::Click: {
            // The path is resolved when the event is applied, not when it is parsed, so the button
            // has to exist and be enabled by that frame.
            GameObject* o = engine.findByPath(e.path);
            Button* b = o ? o->getComponent<Button>() : nullptr;
            if (!b)
                Log::error("replay line " + std::to_string(e.line) + ": no button at " + e.path);
            else if (!b->isActiveAndEnabled() || !b->interactable)
                Log::error("replay line " + std::to_string(e.line) + ": button " + e.path +
                           " is not clickable now");
            else
                b->click();
            break;
        }
        case K::PadDown:
        case K::PadUp:
        case K::PadAxis: {
            // Stays false when there are no controllers, so that case is reported in the same way
            // as a pad that refuses the event.
            bool ok = false;
            if (pads && e.kind == K::PadAxis)
                ok = pads->setVirtualAxis(e.pad, padAxisFromName(e.control), e.value);
            else if (pads)
                ok = pads->setVirtualButton(e.pad, padButtonFromName(e.control),
                                            e.kind == K::PadDown);
            if (!ok)
                Log::error("replay line " + std::to_string(e.line) + ": no pad " +
                           std::to_string(e.pad) + " to drive");
            break;
        }
    }
}

bool ReplayPlayer::usesPads() const {
    for (auto& e : events_)
        if (isPad(e.kind)) return true;
    return false;
}

// Events from skipped frames are caught up in order: with events at 3, 4 and 6, feed(5) applies
// the first two and leaves the cursor on the third. The cursor only moves forward, so each event
// is applied once.
void ReplayPlayer::feed(Engine& engine, uint64_t frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame)
        applyReplayEvent(engine, events_[next_++], pads);
}

bool ReplayRecorder::open(const std::string& path) {
    if (std::string why = outputProblem(path); !why.empty()) {
        Log::error("cannot write the input record " + path + ": " + why);
        return false;
    }
    // Truncates, so an earlier record at this path is lost.
    out_.open(path, std::ios::trunc);
    if (!out_) {
        Log::error("cannot write the input record " + path);
        return false;
    }
    // Begins with '#', so parseReplay skips it and a record can be played back unchanged.
    out_ << "# gamepack input record: FRAME event values (logical pixels, y up)\n";
    return true;
}

// Does nothing while no file is open, so callers need not check whether recording is on. Lines may
// sit in the stream's buffer until close.
void ReplayRecorder::write(const ReplayEvent& e) {
    if (out_.is_open()) out_ << formatReplayEvent(e) << '\n';
}

void ReplayRecorder::close() {
    if (out_.is_open()) out_.close();
}

}  // namespace gp::app
