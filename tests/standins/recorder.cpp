/*
 * Keeps one process-wide record of calls beside the rules that answer them, in the single State
 * that Shared() hands out. Record stores a call before it asks the answer rule, and Transcript
 * later turns the stored calls into lines.
 */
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
State& Shared() {
    // Built on first use, so a call made during another file's static initialization already finds
    // it.
    static State s;
    return s;
}
}  // namespace

std::string Call::Line() const {
    std::string line = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) line += (i == 0 ? "" : ", ") + args[i];
    return line + ")";
}

std::vector<Call>& Calls() { return Shared().calls; }

void Clear() { Shared() = State(); }

void SetAnswers(AnswerRule rule) { Shared().answers = std::move(rule); }

void SetValues(ValueRule rule) { Shared().values = std::move(rule); }

void SetLastError(std::string text) { Shared().lastError = std::move(text); }

std::vector<std::string> Transcript(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const Call& call : Shared().calls) {
        if (call.name.starts_with(prefix)) lines.push_back(call.Line());
    }
    return lines;
}

// Control characters as \xHH, so that one call stays one line.
std::string Quoted(const char* text) {
    if (text == nullptr) return "(null)";
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') {
            quoted += {'\\', *c};
        } else if (static_cast<unsigned char>(*c) < 0x20) {
            // Four characters and the NUL: a line feed becomes \x0a. The unsigned cast in the test
            // keeps bytes from 0x80 up out of this branch where char is signed.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(*c));
            quoted += escaped;
        } else {
            quoted += *c;
        }
    }
    return quoted + "\"";
}

int32_t Record(const char* name, std::vector<std::string> args) {
    State& s = Shared();
    s.calls.push_back({name, std::move(args)});
    // The first call has index 0. The rule gets a reference into the vector, so it must not use it
    // after recording another call.
    return s.answers ? s.answers(s.calls.back(), s.calls.size() - 1) : 1;
}

std::string Value(const std::string& name) { return Shared().values ? Shared().values(name) : std::string(); }

const std::string& LastError() { return Shared().lastError; }

}  // namespace recorder
