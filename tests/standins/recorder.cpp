#include "recorder.h"

#include <cstdio>

namespace recorder {

namespace {
struct State {
    std::vector<Call> calls;
    AnswerRule answers;
    ValueRule values;
    std::string lastError;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

std::string Call::line() const {
    std::string line = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) line += (i == 0 ? "" : ", ") + args[i];
    return line + ")";
}

std::vector<Call>& calls() { return state().calls; }

void clear() { state() = State(); }

void setAnswers(AnswerRule rule) { state().answers = std::move(rule); }

void setValues(ValueRule rule) { state().values = std::move(rule); }

void setLastError(std::string text) { state().lastError = std::move(text); }

std::vector<std::string> transcript(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const Call& call : state().calls) {
        if (call.name.starts_with(prefix)) lines.push_back(call.line());
    }
    return lines;
}

// Control characters as \xHH, so that one call stays one line.
std::string quoted(const char* text) {
    if (text == nullptr) return "(null)";
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') {
            quoted += {'\\', *c};
        } else if (static_cast<unsigned char>(*c) < 0x20) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(*c));
            quoted += escaped;
        } else {
            quoted += *c;
        }
    }
    return quoted + "\"";
}

int32_t record(const char* name, std::vector<std::string> args) {
    State& s = state();
    s.calls.push_back({name, std::move(args)});
    return s.answers ? s.answers(s.calls.back(), s.calls.size() - 1) : 1;
}

std::string value(const std::string& name) { return state().values ? state().values(name) : std::string(); }

const std::string& lastError() { return state().lastError; }

}  // namespace recorder
