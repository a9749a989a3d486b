// Scripted sessions: the parser of event scripts and the release of one event at a time into
// the input queues.
#include "platform/event_script.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/display.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "platform/png_writer.h"

namespace events {

namespace {

enum class StepKind { Move, Press, Release, Key, ExtendedKey, Snapshot, Close, Signal };

// One released unit: a click becomes a press (with its move) and a release; a key line one
// step per key press.
struct Step {
    StepKind kind = StepKind::Move;
    int line = 0;
    bool forKeyTest = false; // a key of a "keytest" line
    bool hasPosition = false;
    int x = 0, y = 0;
    int button = 0; // 1 left, 2 right
    int code = 0;   // character, scan code of an extended key, or signal number
    std::string path;
};

struct ScriptState {
    bool active = false;
    bool environmentRead = false;
    std::string name;
    std::vector<Step> steps;
    size_t next = 0;
    EndHandler endHandler = nullptr;
};

ScriptState script;

struct NamedKey {
    const char* name;
    bool extended;
    int code;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", false, input::KeyEnter},
    {"Esc", false, input::KeyEsc},
    {"Backspace", false, input::KeyBackspace},
    {"Tab", false, input::KeyTab},
    {"{", false, '{'},
    {"Del", true, input::ScanDel},
    {"Ins", true, input::ScanIns},
    {"Up", true, input::ScanUp},
    {"Down", true, input::ScanDown},
    {"Left", true, input::ScanLeft},
    {"Right", true, input::ScanRight},
    {"Home", true, input::ScanHome},
    {"End", true, input::ScanEnd},
    {"PgUp", true, input::ScanPgUp},
    {"PgDn", true, input::ScanPgDn},
    {"F1", true, input::ScanF1},
    {"F2", true, input::ScanF1 + 1},
    {"F3", true, input::ScanF1 + 2},
    {"F4", true, input::ScanF1 + 3},
    {"F5", true, input::ScanF1 + 4},
    {"F6", true, input::ScanF1 + 5},
    {"F7", true, input::ScanF1 + 6},
    {"F8", true, input::ScanF1 + 7},
    {"F9", true, input::ScanF1 + 8},
    {"F10", true, input::ScanF1 + 9},
};

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}


bool ParseButton(const std::string& word, int& button) {
    if (word == "left")
        button = 1;
    else if (word == "right")
        button = 2;
    else
        return false;
    return true;
}

// The characters and named keys of a "key" line; false with a reason on a bad name.
bool ParseKeys(const std::string& text, int line, std::vector<Step>& out, std::string& why) {
    for (size_t i = 0; i < text.size();) {
        Step step;
        step.line = line;
        if (text[i] == '{') {
            size_t close = text.find('}', i + 2);
            std::string name = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
            const NamedKey* found = nullptr;
            for (const NamedKey& key : NamedKeys)
                if (name == key.name) found = &key;
            if (found == nullptr) {
                why = close == std::string::npos ? "\"{\" without \"}\" (write {{} for \"{\")"
                                                 : "unknown key {" + name + "}";
                return false;
            }
            step.kind = found->extended ? StepKind::ExtendedKey : StepKind::Key;
            step.code = found->code;
            i = close + 1;
        } else {
            step.kind = StepKind::Key;
            step.code = static_cast<unsigned char>(text[i]);
            ++i;
        }
        out.push_back(step);
    }
    return true;
}

// One line of the script into steps; false with a reason when the line is bad.
bool ParseLine(const std::string& raw, int line, std::vector<Step>& out, std::string& why) {
    size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') return true;
    std::string text = raw.substr(start);
    std::string keyword = text.substr(0, text.find_first_of(" \t"));
    if (keyword == "key" || keyword == "keytest") {
        if (text.size() <= keyword.size() + 1) {
            why = "\"" + keyword + "\" needs the keys to type";
            return false;
        }
        std::size_t first = out.size();
        if (!ParseKeys(text.substr(keyword.size() + 1), line, out, why)) return false;
        for (std::size_t k = first; k < out.size(); ++k)
            out[k].forKeyTest = keyword == "keytest";
        return true;
    }
    std::vector<std::string> words = SplitWords(text);
    size_t n = words.size();
    Step step;
    step.line = line;
    if (keyword == "move") {
        step.kind = StepKind::Move;
        step.hasPosition = true;
        if (n != 3 || !ParseInteger(words[1], step.x) || !ParseInteger(words[2], step.y)) {
            why = "expected \"move X Y\"";
            return false;
        }
        out.push_back(step);
    } else if (keyword == "down" || keyword == "up") {
        if (n != 2 || !ParseButton(words[1], step.button)) {
            why = "expected \"" + keyword + " left\" or \"" + keyword + " right\"";
            return false;
        }
        step.kind = keyword == "down" ? StepKind::Press : StepKind::Release;
        out.push_back(step);
    } else if (keyword == "click") {
        bool ok = (n == 2 || n == 4) && ParseButton(words[1], step.button);
        if (ok && n == 4) {
            step.hasPosition = true;
            ok = ParseInteger(words[2], step.x) && ParseInteger(words[3], step.y);
        }
        if (!ok) {
            why = "expected \"click left|right [X Y]\"";
            return false;
        }
        step.kind = StepKind::Press;
        out.push_back(step);
        step.kind = StepKind::Release;
        step.hasPosition = false;
        out.push_back(step);
    } else if (keyword == "snapshot") {
        if (n != 2) {
            why = "expected \"snapshot FILE.png\"";
            return false;
        }
        step.kind = StepKind::Snapshot;
        step.path = words[1];
        out.push_back(step);
    } else if (keyword == "close") {
        if (n != 1) {
            why = "\"close\" takes nothing more";
            return false;
        }
        step.kind = StepKind::Close;
        out.push_back(step);
    } else if (keyword == "signal") {
        const std::string name = n == 2 ? words[1] : "";
        step.code = name == "TERM" ? SIGTERM : name == "INT" ? SIGINT : name == "HUP" ? SIGHUP : 0;
        if (step.code == 0) {
            why = "expected \"signal TERM|INT|HUP\"";
            return false;
        }
        step.kind = StepKind::Signal;
        out.push_back(step);
    } else {
        why = "unknown event \"" + keyword + "\"";
        return false;
    }
    return true;
}

// A snapshot that cannot be taken ends the session as a bad line does: a scripted check must
// not go on as if its picture had been written.
void TakeSnapshot(const Step& step) {
    gfx::FrameView frame;
    gfx::GetVisualFrame(frame);
    Problem written = pngfile::WriteFrame(step.path, frame);
    if (!written) return;
    const std::string problem = written.code == ProblemCode::CannotWrite
                                    ? "cannot write: " + written.reason
                                    : written.reason;
    std::fflush(stdout);
    std::fprintf(stderr, "event script %s, line %d: snapshot %s: %s\n", script.name.c_str(),
                 step.line, step.path.c_str(), problem.c_str());
    std::exit(2);
}

bool ComesWithKeyTest(StepKind kind) {
    return kind == StepKind::Snapshot || kind == StepKind::Close || kind == StepKind::Signal;
}

void Apply(const Step& step) {
    switch (step.kind) {
    case StepKind::Move:
        input::FeedMouseMove(step.x, step.y);
        break;
    case StepKind::Press:
        if (step.hasPosition) input::FeedMouseMove(step.x, step.y);
        input::FeedMouseButton(step.button, true);
        break;
    case StepKind::Release:
        input::FeedMouseButton(step.button, false);
        break;
    case StepKind::Key:
        input::FeedKey(step.code);
        break;
    case StepKind::ExtendedKey:
        input::FeedExtendedKey(step.code);
        break;
    case StepKind::Close:
        display::RequestClose();
        break;
    case StepKind::Signal:
        std::raise(step.code);
        break;
    case StepKind::Snapshot:
        TakeSnapshot(step);
        break;
    }
}

} // namespace

Problem LoadText(const std::string& text, const std::string& name) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (!ParseLine(line, number, steps, why))
            return Fail(ProblemCode::Invalid,
                        "event script " + name + ", line " + std::to_string(number) + ": " + why);
    }
    script.active = true;
    script.name = name;
    script.steps = std::move(steps);
    script.next = 0;
    return {};
}

Problem LoadFile(const std::string& path) {
    std::string text;
    if (Problem problem = files::ReadWholeFile(path, text))
        return Within("event script " + path, problem);
    return LoadText(text, path);
}

void LoadFromEnvironment() {
    if (script.environmentRead) return;
    script.environmentRead = true;
    const char* path = std::getenv("ZUBEN_EVENTS");
    if (path == nullptr || *path == '\0') return;
    if (Problem problem = LoadFile(path)) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", problem.reason.c_str());
        std::exit(2);
    }
}

bool Active() {
    return script.active;
}

void Clear() {
    script.active = false;
    script.steps.clear();
    script.next = 0;
}

int Remaining() {
    return static_cast<int>(script.steps.size() - script.next);
}

void SetEndHandler(EndHandler handler) {
    script.endHandler = handler;
}

bool ReleaseForKeyTest() {
    // Snapshots, close requests and signals just before the key come with it: the screen of
    // the running computation, an end asked for while it runs.
    std::size_t key = script.next;
    while (key < script.steps.size() && ComesWithKeyTest(script.steps[key].kind))
        ++key;
    if (key >= script.steps.size() || !script.steps[key].forKeyTest) return false;
    while (script.next <= key)
        Apply(script.steps[script.next++]);
    return true;
}

bool ReleaseNext() {
    while (script.next < script.steps.size()) {
        Step step = script.steps[script.next++];
        Apply(step);
        if (step.kind != StepKind::Snapshot) return true;
    }
    if (script.endHandler != nullptr) {
        script.endHandler();
        return false;
    }
    std::fflush(stdout);
    std::fputs("input script ended\n", stderr);
    std::exit(3);
}

} // namespace events
