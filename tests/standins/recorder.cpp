#include "recorder.h"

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

std::vector<Call>& calls() { return state().calls; }

void clear() { state() = State(); }

void setAnswers(AnswerRule rule) { state().answers = std::move(rule); }

void setValues(ValueRule rule) { state().values = std::move(rule); }

void setLastError(std::string text) { state().lastError = std::move(text); }

int32_t record(const char* name, std::vector<std::string> args) {
    State& s = state();
    s.calls.push_back({name, std::move(args)});
    return s.answers ? s.answers(s.calls.back(), s.calls.size() - 1) : 1;
}

std::string value(const std::string& name) { return state().values ? state().values(name) : std::string(); }

const std::string& lastError() { return state().lastError; }

std::vector<Call> callsOf(const std::string& prefix) {
    std::vector<Call> result;
    for (const Call& call : state().calls) {
        if (call.name.rfind(prefix, 0) == 0) result.push_back(call);
    }
    return result;
}

}  // namespace recorder
